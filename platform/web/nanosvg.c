/* The SVG parser and rasterizer the game draws its pictures with, built as SDL_image builds its
   own copy: with SDL's C library in place of the system's, so that numbers, colours and edges
   come out as SDL_image draws them. SDL_image keeps its copy's functions to itself, so the two
   never clash. */
#include <SDL.h>

#if !SDL_VERSION_ATLEAST(2, 0, 16)
#error "SDL 2.0.16 or later is needed for SDL_roundf"
#endif

#define free    SDL_free
#define malloc  SDL_malloc
#undef memcpy
#define memcpy  SDL_memcpy
#undef memset
#define memset  SDL_memset
#define qsort   SDL_qsort
#define realloc SDL_realloc
#define sscanf  SDL_sscanf
#undef strchr
#define strchr  SDL_strchr
#undef strcmp
#define strcmp  SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen  SDL_strlen
#define strstr  SDL_strstr
#define strtol  SDL_strtol
#define strtoll SDL_strtoll

#define acosf   SDL_acosf
#define atan2f  SDL_atan2f
#define cosf    SDL_cosf
#define ceilf   SDL_ceilf
#define fabs    SDL_fabs
#define fabsf   SDL_fabsf
#define floorf  SDL_floorf
#define fmodf   SDL_fmodf
#define pow     SDL_pow
#define sinf    SDL_sinf
#define sqrt    SDL_sqrt
#define sqrtf   SDL_sqrtf
#define tanf    SDL_tanf
#define roundf  SDL_roundf
#ifndef FLT_MAX
#define FLT_MAX     3.402823466e+38F
#endif
#undef HAVE_STDIO_H

#define NANOSVG_IMPLEMENTATION
#include <nanosvg/nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvg/nanosvgrast.h>

/* The rasterizer's steps, taken apart for a picture drawn in bands (svg_edges.h). Each is the
   code nsvgRasterize runs, in its order, so that a band comes out exactly as it would. */
#include <stdint.h>

#include "platform/web/svg_edges.h"

static int dressup__paints(NSVGshape* shape, float scale, int stroke) {
  if (!stroke) return shape->fill.type != NSVG_PAINT_NONE;
  return shape->stroke.type != NSVG_PAINT_NONE && (shape->strokeWidth * scale) > 0.01f;
}

int dressupFlatten(NSVGrasterizer* r, NSVGshape* shape, float scale, int stroke) {
  int i;
  r->nedges = 0;
  if (!dressup__paints(shape, scale, stroke)) return 0;
  nsvg__resetPool(r);
  r->freelist = NULL;
  if (stroke) nsvg__flattenShapeStroke(r, shape, scale);
  else nsvg__flattenShape(r, shape, scale);
  /* Each edge remembers its place in the flattened order (in the link the sort leaves alone). */
  for (i = 0; i < r->nedges; ++i) r->edges[i].next = (NSVGedge*)(intptr_t)i;
  if (r->nedges != 0) qsort(r->edges, r->nedges, sizeof(NSVGedge), nsvg__cmpEdge);
  return r->nedges;
}

void dressupCopyEdges(const NSVGrasterizer* r, DressupEdge* out, int* flattenedAt) {
  int i;
  for (i = 0; i < r->nedges; ++i) {
    const NSVGedge* e = &r->edges[i];
    out[i].x0 = e->x0, out[i].y0 = e->y0, out[i].x1 = e->x1, out[i].y1 = e->y1, out[i].dir = e->dir;
    flattenedAt[(intptr_t)e->next] = i;
  }
}

int dressupMerges(const DressupEdge* edges, const int* close, int n, float top, unsigned char* merged) {
  const float ty = -top;
  int i, any = 0;
  for (i = 0; i < n; ++i) {
    merged[i] = (ty + edges[close[i]].y0) * NSVG__SUBSAMPLES == (ty + edges[close[i] + 1].y0) * NSVG__SUBSAMPLES;
    any |= merged[i];
  }
  return any;
}

void dressupRankFor(NSVGrasterizer* r, const DressupEdge* edges, const int* flattenedAt, int n, float top, int* rank) {
  const float ty = -top;
  int i;
  if (n > r->cedges) {
    NSVGedge* grown = (NSVGedge*)realloc(r->edges, sizeof(NSVGedge) * n);
    if (grown == NULL) return;
    r->edges = grown;
    r->cedges = n;
  }
  for (i = 0; i < n; ++i) {
    NSVGedge* e = &r->edges[i];
    const DressupEdge* from = &edges[flattenedAt[i]];
    e->x0 = from->x0, e->x1 = from->x1, e->dir = from->dir;
    e->y0 = (ty + from->y0) * NSVG__SUBSAMPLES;
    e->y1 = (ty + from->y1) * NSVG__SUBSAMPLES;
    e->next = (NSVGedge*)(intptr_t)flattenedAt[i];
  }
  qsort(r->edges, n, sizeof(NSVGedge), nsvg__cmpEdge);
  for (i = 0; i < n; ++i) rank[(intptr_t)r->edges[i].next] = i;
  r->nedges = 0;
}

void dressupBeginBand(NSVGrasterizer* r, unsigned char* dst, int width, int rows, int stride) {
  int i;
  r->bitmap = dst;
  r->width = width;
  r->height = rows;
  r->stride = stride;
  if (width > r->cscanline) {
    r->cscanline = width;
    r->scanline = (unsigned char*)realloc(r->scanline, width);
  }
  for (i = 0; i < rows; i++) memset(&dst[i * stride], 0, width * 4);
}

void dressupRasterizeEdges(NSVGrasterizer* r, NSVGshape* shape, int stroke, const DressupEdge* edges,
                           const int* which, int n, float top, float scale, int rowsUsed) {
  NSVGcachedPaint cache;
  const float tx = 0.0f, ty = -top;
  int i, rows = r->height;
  if (n == 0 || r->scanline == NULL || !dressup__paints(shape, scale, stroke)) return;
  if (n > r->cedges) {
    NSVGedge* grown = (NSVGedge*)realloc(r->edges, sizeof(NSVGedge) * n);
    if (grown == NULL) return;
    r->edges = grown;
    r->cedges = n;
  }
  nsvg__resetPool(r);
  r->freelist = NULL;
  for (i = 0; i < n; i++) {
    const DressupEdge* from = &edges[which[i]];
    NSVGedge* e = &r->edges[i];
    e->x0 = tx + from->x0;
    e->y0 = (ty + from->y0) * NSVG__SUBSAMPLES;
    e->x1 = tx + from->x1;
    e->y1 = (ty + from->y1) * NSVG__SUBSAMPLES;
    e->dir = from->dir;
  }
  r->nedges = n;
  nsvg__initPaint(&cache, stroke ? &shape->stroke : &shape->fill, shape->opacity);
  /* Rows below every edge get no cover: they are left as they are. */
  if (rowsUsed < rows) r->height = rowsUsed < 0 ? 0 : rowsUsed;
  nsvg__rasterizeSortedEdges(r, tx, ty, scale, &cache, stroke ? NSVG_FILLRULE_NONZERO : shape->fillRule);
  r->height = rows;
}

void dressupEndBand(NSVGrasterizer* r) {
  if (r->bitmap) nsvg__unpremultiplyAlpha(r->bitmap, r->width, r->height, r->stride);
  r->bitmap = NULL;
  r->width = 0;
  r->height = 0;
  r->stride = 0;
}
