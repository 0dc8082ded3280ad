#ifndef DRESSUP_SVG_EDGES_H
#define DRESSUP_SVG_EDGES_H
/* A picture's shapes flattened into edges once, and rasterized a band of rows at a time from
   them: the rasterizer's own flattening, sorting and scanline filling, split so that a shape
   taller than a band is flattened and sorted once for the whole picture, not once per band.
   A band drawn this way is, pixel for pixel, what nsvgRasterize draws for the same rows. */
#include <nanosvg/nanosvg.h>
#include <nanosvg/nanosvgrast.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One edge of a flattened shape in image pixels at the picture's scale, from its top (y0 <= y1);
   dir is +1 for an edge that runs down, -1 for one that runs up. */
typedef struct DressupEdge {
  float x0, y0, x1, y1;
  int dir;
} DressupEdge;

/* Flattens the shape's fill (stroke 0) or stroke (stroke 1) at `scale`, as nsvgRasterize does,
   into the rasterizer's edges sorted by their tops; returns how many (none for a part the shape
   does not paint). dressupCopyEdges copies them out, until the rasterizer is used again, with
   where each edge went in the sorted order (flattenedAt, by its place in the flattened order). */
int dressupFlatten(NSVGrasterizer* r, NSVGshape* shape, float scale, int stroke);
void dressupCopyEdges(const NSVGrasterizer* r, DressupEdge* out, int* flattenedAt);

/* nsvgRasterize sorts a band's edges after moving them to the band's rows, by their tops times
   its vertical samples, and a rounding there may make two tops that differ equal. The sort is not
   stable: edges of equal tops may then come out in another order, which changes a pixel now and
   then. The order it makes depends only on which tops are equal, so:
   - dressupMerges tells, for the n places `close` lists (i where the sorted tops i and i + 1
     differ by so little that some band may make them equal), whether the band from `top` makes
     them equal (merged[k]); it returns whether any;
   - where none are, the band's order is the one sorted once, and any edges may be left out of it;
   - else dressupRankFor sorts all the edges again, in the flattened order, as the band from `top`
     does, and gives each sorted edge its place then (rank), which serves every band that makes
     the same tops equal. */
int dressupMerges(const DressupEdge* edges, const int* close, int n, float top, unsigned char* merged);
void dressupRankFor(NSVGrasterizer* r, const DressupEdge* edges, const int* flattenedAt, int n, float top, int* rank);

/* A band: `rows` rows of `width` RGBA pixels at `dst`, cleared, which show the picture's rows from
   `top`. Then each shape's fill and stroke in the picture's order, from the n edges `which`
   names, in the band's order (above), that reach it; then dressupEndBand. `rowsUsed` may leave
   out rows at the bottom that no edge reaches. */
void dressupBeginBand(NSVGrasterizer* r, unsigned char* dst, int width, int rows, int stride);
void dressupRasterizeEdges(NSVGrasterizer* r, NSVGshape* shape, int stroke, const DressupEdge* edges,
                           const int* which, int n, float top, float scale, int rowsUsed);
void dressupEndBand(NSVGrasterizer* r);

#ifdef __cplusplus
}
#endif

#endif
