// Resampling a picture through an affine map on the CPU (the software renderer's turned copies):
// exact where the map lands on pixel centres, faded by the copy's alpha, transparent where the
// picture does not reach, and the same through the one-colour path as through the full one.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <vector>

#include "platform/sdl/software/resample.h"

using display::Image;
using display::Matrix;
using platform::sdl::ResampleSource;
using platform::sdl::resampleAffine;
using platform::sdl::resampleBlend;
using platform::sdl::kernelName;
using platform::sdl::ResampleKernel;
using platform::sdl::resampleKernels;
using platform::sdl::resampleWith;

namespace {

// A 4 x 3 picture of distinct colours and alphas.
Image pattern() {
  Image img{4, 3, {}};
  for (std::uint32_t i = 0; i < 12; ++i) img.pixels.push_back(((40 + i * 18) << 24) | (i * 0x101010u + 0x0a0b0c));
  return img;
}

std::vector<std::uint32_t> resample(const ResampleSource& src, const Matrix& m, display::PixelRect area,
                                    std::uint8_t alpha = 255) {
  // Filled with a value no pixel has, so that a pixel left unwritten shows.
  std::vector<std::uint32_t> out(static_cast<size_t>(area.w) * area.h, 0xdeadbeef);
  EXPECT_TRUE(resampleAffine(src, m, area, alpha, out.data(), area.w));
  return out;
}

}  // namespace

// Maps that land every destination pixel on a source pixel's centre copy pixels exactly.
TEST(Resample, MapsOntoPixelCentresCopyExactly) {
  Image img = pattern();
  ResampleSource src = ResampleSource::from(img);
  ASSERT_TRUE(src.alpha.empty()) << "a picture of many colours keeps every channel";
  struct Case {
    const char* name;
    Matrix m;
    int w, h;
    // The source pixel that destination pixel (x, y) shows; 0 where it shows none.
    std::uint32_t (*want)(const Image&, int x, int y);
  } cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}, 4, 3, [](const Image& i, int x, int y) { return i.pixels[y * 4 + x]; }},
      {"whole-pixel move", {1, 0, 0, 1, 2, 1}, 6, 4,
       [](const Image& i, int x, int y) { return x < 2 || y < 1 ? 0u : i.pixels[(y - 1) * 4 + x - 2]; }},
      // Clockwise a quarter about the origin, then moved back into view: (x, y) -> (3 - y, x).
      {"quarter turn", {0, 1, -1, 0, 3, 0}, 3, 4, [](const Image& i, int x, int y) { return i.pixels[(2 - x) * 4 + y]; }},
      {"upside down", {1, 0, 0, -1, 0, 3}, 4, 3, [](const Image& i, int x, int y) { return i.pixels[(2 - y) * 4 + x]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> out = resample(src, c.m, {0, 0, c.w, c.h});
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        std::uint32_t got = out[static_cast<size_t>(y) * c.w + x], want = c.want(img, x, y);
        if (want == 0) EXPECT_EQ(got >> 24, 0u) << x << "," << y;
        else EXPECT_EQ(got, want) << x << "," << y;
      }
  }
}

TEST(Resample, TheCopysAlphaFadesEveryPixelAndColoursStay) {
  Image img = pattern();
  ResampleSource src = ResampleSource::from(img);
  std::vector<std::uint32_t> out = resample(src, Matrix{}, {0, 0, 4, 3}, 128);
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i] & 0xffffff, img.pixels[i] & 0xffffff);
    EXPECT_EQ(out[i] >> 24, ((img.pixels[i] >> 24) * 128 + 127) / 255);
  }
}

// Between pixel centres the sample mixes its neighbours; half a pixel past the edge it fades to
// nothing with the edge's colour, not towards black; further out it is transparent.
TEST(Resample, EdgesFadeWithTheirOwnColourAndOutsideIsTransparent) {
  Image img{2, 1, {0xff0000ff, 0xffff0000}};
  ResampleSource src = ResampleSource::from(img);
  // Half a pixel to the right: destination pixel x samples source x - 0.5.
  std::vector<std::uint32_t> out = resample(src, Matrix{1, 0, 0, 1, 0.5f, 0}, {-1, 0, 5, 1});
  EXPECT_EQ(out[0], 0u) << "beyond the picture";
  EXPECT_EQ(out[1] & 0xffffff, 0x0000ffu) << "the left edge keeps its colour as it fades";
  EXPECT_NEAR(static_cast<int>(out[1] >> 24), 127, 1);
  EXPECT_NEAR(static_cast<int>((out[2] >> 16) & 0xff), 127, 1) << "half of each neighbour";
  EXPECT_NEAR(static_cast<int>(out[2] & 0xff), 127, 1);
  EXPECT_EQ(out[2] >> 24, 0xffu);
  EXPECT_EQ(out[3] & 0xffffff, 0xff0000u);
  EXPECT_EQ(out[4], 0u);
}

// A picture whose visible pixels share one colour keeps only its alpha, and resamples as the
// full picture does, at any angle and alpha.
TEST(Resample, OneColourPicturesKeepTheirAlphaAloneAndLookTheSame) {
  Image img{40, 30, {}};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint32_t a = static_cast<std::uint32_t>((x * 7 + y * 11) % 256);
      // Invisible pixels may hold any colour.
      img.pixels.push_back(a == 0 ? 0x00123456u : (a << 24) | 0xfff0c0u);
    }
  ResampleSource one = ResampleSource::from(img);
  ASSERT_FALSE(one.alpha.empty());
  EXPECT_EQ(one.rgb, 0xfff0c0u);
  EXPECT_EQ(one.bytes(), 40u * 30u);
  ResampleSource full;
  full.width = 40, full.height = 30, full.argb = img.pixels;
  for (std::uint32_t& p : full.argb) p = (p & 0xff000000u) | 0xfff0c0u;
  Matrix turn = Matrix{1, 0, 0, 1, 30, 20} * Matrix::fromTransform(0, 0, 1.3f, 1.3f, 23) * Matrix{1, 0, 0, 1, -20, -15};
  for (std::uint8_t alpha : {255, 100}) {
    std::vector<std::uint32_t> a = resample(one, turn, {0, 0, 60, 40}, alpha), b = resample(full, turn, {0, 0, 60, 40}, alpha);
    for (size_t i = 0; i < a.size(); ++i) {
      if ((a[i] >> 24) == 0 && (b[i] >> 24) == 0) continue;
      EXPECT_EQ(a[i] & 0xffffff, b[i] & 0xffffff) << i;
      EXPECT_NEAR(static_cast<int>(a[i] >> 24), static_cast<int>(b[i] >> 24), 1) << i;
    }
  }
}

TEST(Resample, ASingularMapOrAnEmptyAreaWritesNothing) {
  ResampleSource src = ResampleSource::from(pattern());
  std::uint32_t out[4] = {1, 2, 3, 4};
  EXPECT_FALSE(resampleAffine(src, Matrix{1, 2, 2, 4, 0, 0}, {0, 0, 2, 2}, 255, out, 2));
  EXPECT_FALSE(resampleAffine(src, Matrix{}, {0, 0, 0, 2}, 255, out, 2));
  EXPECT_EQ(out[0], 1u);
  EXPECT_EQ(out[3], 4u);
}

// Every kernel this processor runs gives what the scalar one gives, bit for bit: for pictures of
// many colours and of one, over flat fills, hard cartoon edges and soft ones, at every
// alpha, turned, scaled and flipped, faded, reaching past the area's edges, written and blended
// over pixels of every alpha.
TEST(Resample, EveryKernelMatchesTheScalarOneExactly) {
  Image img{97, 61, {}};
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 97; ++x) {
      const int ring = ((x - 48) * (x - 48) + (y - 30) * (y - 30)) / 90;
      std::uint32_t a = ring > 6 ? 0u : ring == 6 ? static_cast<std::uint32_t>((x * 37 + y * 11) % 256) : 255u;
      std::uint32_t rgb = ring % 2 ? 0xff3080u : (x / 9 + y / 7) % 3 ? 0x40c0e0u : 0x102030u;
      img.pixels.push_back((a << 24) | rgb);
    }
  Image plum = img;
  for (std::uint32_t& p : plum.pixels) p = (p & 0xff000000u) | 0x5b2a6eu;
  const ResampleSource many = ResampleSource::from(img), one = ResampleSource::from(plum);
  ASSERT_TRUE(many.alpha.empty());
  ASSERT_FALSE(one.alpha.empty());
  struct Case {
    const char* name;
    float scaleX, scaleY, degrees;
    std::uint8_t alpha;
    display::PixelRect area;
  } cases[] = {
      {"unturned", 1, 1, 0, 255, {0, 0, 130, 90}},
      {"wobble", 1, 1, 1, 255, {-7, -5, 133, 97}},
      {"turned and faded", 1.3f, 1.3f, 23, 100, {0, 0, 130, 90}},
      {"shrunk", 0.45f, 0.6f, -40, 255, {3, 2, 61, 43}},
      {"flipped and grown", -2.2f, 1.7f, 170, 254, {-30, -20, 190, 150}},
      {"upside down", 1, -1, 89, 1, {10, 0, 57, 90}},
  };
  std::vector<std::uint32_t> under;
  for (std::uint32_t i = 0; i < 200u * 160u; ++i) under.push_back(((i * 53) % 256) << 24 | (i * 0x2f1d3bu & 0xffffff));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix m = Matrix{1, 0, 0, 1, 65, 45} * Matrix::fromTransform(0, 0, c.scaleX, c.scaleY, c.degrees) *
                     Matrix{1, 0, 0, 1, -48.5f, -30.5f};
    for (const ResampleSource* src : {&many, &one})
      for (ResampleKernel kernel : resampleKernels())
        for (bool blend : {false, true}) {
          const int pitch = c.area.w + 3;
          std::vector<std::uint32_t> wide(under.begin(), under.begin() + pitch * c.area.h), single = wide;
          EXPECT_TRUE(resampleWith(kernel, *src, m, c.area, c.alpha, wide.data(), pitch, blend));
          EXPECT_TRUE(resampleWith(ResampleKernel::scalar, *src, m, c.area, c.alpha, single.data(), pitch, blend));
          size_t differ = 0;
          for (size_t i = 0; i < wide.size(); ++i) differ += wide[i] != single[i];
          EXPECT_EQ(differ, 0u) << (src == &one ? "one colour, " : "many colours, ") << kernelName(kernel) << ", "
                                << (blend ? "blended" : "written");
        }
  }
}

// Each kernel the build has and the processor runs is offered, so that the test above compares
// every one of them with the scalar one.
TEST(Resample, EveryKernelTheProcessorRunsIsOffered) {
  const std::vector<ResampleKernel>& kernels = resampleKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.front(), ResampleKernel::scalar);
#if defined(__x86_64__)
  auto offered = [&](ResampleKernel k) { return std::find(kernels.begin(), kernels.end(), k) != kernels.end(); };
  EXPECT_TRUE(offered(ResampleKernel::sse2));
  EXPECT_EQ(offered(ResampleKernel::avx2), __builtin_cpu_supports("avx2") != 0);
#endif
}

// A pixel's sample does not depend on where the area drawn starts: a frame redrawn only where it
// changed must match the same frame drawn whole, across the width of a wide turned picture.
TEST(Resample, APixelIsTheSameWhereverTheAreaStarts) {
  Image img{1400, 40, {}};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 1400; ++x) img.pixels.push_back(0xff000000u | ((x % 2 ? 0xffffffu : 0x102030u) ^ static_cast<std::uint32_t>(y * 3)));
  const ResampleSource src = ResampleSource::from(img);
  const Matrix m = Matrix{1, 0, 0, 1, 20, 30} * Matrix::fromTransform(0, 0, 0.77f, 0.77f, 1.3f);
  const display::PixelRect whole{0, 0, 1100, 60};
  for (bool blend : {false, true}) {
    SCOPED_TRACE(blend ? "blended" : "written");
    auto draw = [&](display::PixelRect area) {
      std::vector<std::uint32_t> out(static_cast<size_t>(area.w) * area.h, 0);
      EXPECT_TRUE((blend ? resampleBlend : resampleAffine)(src, m, area, 255, out.data(), area.w));
      return out;
    };
    const std::vector<std::uint32_t> all = draw(whole);
    for (display::PixelRect part : {display::PixelRect{1, 0, 300, 60}, {357, 7, 500, 40}, {801, 21, 299, 13}, {1099, 0, 1, 60}}) {
      const std::vector<std::uint32_t> got = draw(part);
      size_t differ = 0;
      for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x)
          differ += got[static_cast<size_t>(y) * part.w + x] != all[static_cast<size_t>(part.y + y) * whole.w + part.x + x];
      EXPECT_EQ(differ, 0u) << "an area from " << part.x << "," << part.y;
    }
  }
}
