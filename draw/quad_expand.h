// Expanding a queued quad record into its four vertices, the flush's inner step. The record's
// shape (corners, then z, colour and the texture rectangle) makes this pure data movement: the
// SSE2 form loads the record in four registers and stores the 112 bytes in seven, where the
// field-by-field form takes some fifty loads and stores. Both give the same bytes.
#pragma once

#include <cstddef>

#include "draw/sprite_batch.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define TAVRO_HAS_SSE2 1
#include <emmintrin.h>
#endif

namespace tavro {

// Vertices top-left, top-right, bottom-right, bottom-left; the first and last take uLeft, the
// first two vTop.
inline void ExpandQuadFields(const QueuedQuad& q, QUADVERTEX* v) {
    const float z = q.z;
    const uint32_t c = q.diffuse;
    v[0] = QUADVERTEX{q.corners.x[0], q.corners.y[0], z, z, c, q.uLeft, q.vTop};
    v[1] = QUADVERTEX{q.corners.x[1], q.corners.y[1], z, z, c, q.uRight, q.vTop};
    v[2] = QUADVERTEX{q.corners.x[2], q.corners.y[2], z, z, c, q.uRight, q.vBottom};
    v[3] = QUADVERTEX{q.corners.x[3], q.corners.y[3], z, z, c, q.uLeft, q.vBottom};
}

#ifdef TAVRO_HAS_SSE2
static_assert(offsetof(QueuedQuad, corners) == 0 && offsetof(QueuedQuad, z) == 32 &&
                  offsetof(QueuedQuad, diffuse) == 36 && offsetof(QueuedQuad, uLeft) == 40 &&
                  offsetof(QueuedQuad, uRight) == 44 && offsetof(QueuedQuad, vTop) == 48 &&
                  offsetof(QueuedQuad, vBottom) == 52,
              "the shuffles below read the record by position");

// Shuffles move bits, never values through arithmetic, so colours and odd floats pass intact.
inline void ExpandQuadSse2(const QueuedQuad& q, QUADVERTEX* v) {
    const auto* in = reinterpret_cast<const float*>(&q);
    const __m128 xs = _mm_loadu_ps(in);           // x0 x1 x2 x3
    const __m128 ys = _mm_loadu_ps(in + 4);       // y0 y1 y2 y3
    const __m128 zcu = _mm_loadu_ps(in + 8);      // z  c  uL uR
    const __m128 vt = _mm_loadu_ps(in + 12);      // vT vB (texture)
    const __m128 xy01 = _mm_unpacklo_ps(xs, ys);  // x0 y0 x1 y1
    const __m128 xy23 = _mm_unpackhi_ps(xs, ys);  // x2 y2 x3 y3
    const __m128 zz = _mm_shuffle_ps(zcu, zcu, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 uv = _mm_shuffle_ps(zcu, vt, _MM_SHUFFLE(1, 0, 3, 2));     // uL uR vT vB
    const __m128 vx = _mm_unpacklo_ps(vt, xs);                              // vT x0 vB x1
    const __m128 yz = _mm_unpacklo_ps(ys, zcu);                             // y0 z  y1 c
    const __m128 vx3 = _mm_shuffle_ps(uv, xy23, _MM_SHUFFLE(2, 2, 3, 3));   // vB vB x3 x3
    const __m128 yz3 = _mm_shuffle_ps(xy23, zcu, _MM_SHUFFLE(0, 0, 3, 3));  // y3 y3 z  z
    auto* out = reinterpret_cast<float*>(v);
    _mm_storeu_ps(out + 0, _mm_movelh_ps(xy01, zz));                             // x0 y0 z  z
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(zcu, vx, _MM_SHUFFLE(3, 0, 2, 1)));    // c  uL vT x1
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(yz, zcu, _MM_SHUFFLE(1, 0, 1, 2)));    // y1 z  z  c
    _mm_storeu_ps(out + 12, _mm_shuffle_ps(uv, xy23, _MM_SHUFFLE(1, 0, 2, 1)));  // uR vT x2 y2
    _mm_storeu_ps(out + 16, _mm_shuffle_ps(zcu, zcu, _MM_SHUFFLE(3, 1, 0, 0)));  // z  z  c  uR
    _mm_storeu_ps(out + 20, _mm_shuffle_ps(vx3, yz3, _MM_SHUFFLE(2, 0, 2, 0)));  // vB x3 y3 z
    _mm_storeu_ps(out + 24, _mm_shuffle_ps(zcu, uv, _MM_SHUFFLE(3, 0, 1, 0)));   // z  c  uL vB
}
#endif

inline void ExpandQuad(const QueuedQuad& q, QUADVERTEX* v) {
#ifdef TAVRO_HAS_SSE2
    ExpandQuadSse2(q, v);
#else
    ExpandQuadFields(q, v);
#endif
}

}  // namespace tavro
