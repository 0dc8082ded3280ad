# Sourced by the scripts that run a sanitizer build. SDL loads the GL driver (for a GL renderer,
# for an X11 window even when it draws in software, and through EGL on the offscreen driver) and
# unloads it before the leak check runs, so what the driver keeps for the process's life shows up
# as leaks with no frames to tell them by. Preloaded after the sanitizer runtime, the driver stays
# loaded and what it keeps stays reachable.
gl_preload() {  # gl_preload BINARY: the LD_PRELOAD list for a sanitizer build of BINARY
  local list lib dri
  list=$(ldd "$1" | awk '/libasan/ {print $3}')
  for lib in libGL.so.1 libGLX_mesa.so.0 libEGL.so.1 libEGL_mesa.so.0; do
    if ldconfig -p | grep -q "^[[:space:]]*$lib "; then list+=" $lib"; fi
  done
  dri=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
  if [[ -f "$dri" ]]; then list+=" $dri"; fi
  echo "$list"
}
