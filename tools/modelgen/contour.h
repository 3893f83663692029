// Outlines of a signed distance shape: marching squares with every crossing refined onto the
// zero line, loop simplification, and the offset rings that the bevel of a slab is made of.
#pragma once

#include <vector>

#include "modelgen/sdf.h"

namespace modelgen {

using Loop = std::vector<V2>;

// Every closed zero line of `f` inside the box, sampled on a grid of `cell`. Loops around an
// inside region wind counter-clockwise, loops around a hole clockwise. The box must be
// outside the shape all around its border.
std::vector<Loop> trace_loops(const Sdf& f, V2 lo, V2 hi, double cell);

// The point where `field` changes sign on the segment a-b (which must straddle it), after
// `steps` halvings of the segment.
V2 zero_on_segment(const Sdf& field, V2 a, V2 b, int steps);

// Douglas-Peucker on a closed loop: keeps the points that hold it within `tolerance`.
Loop simplify_loop(const Loop& loop, double tolerance);

// Positive for counter-clockwise loops.
double signed_area(const Loop& loop);

// Unit outward normal of the shape at p (the normalised gradient).
V2 outward_normal(const Sdf& f, V2 p);

// Moves every point of `loop` inward by `inset` along its normal. Where the moved points would
// fold over each other (a tip sharper than the inset) they are merged, so the result keeps one
// point per input point and never runs backwards.
Loop inset_loop(const Loop& loop, const std::vector<V2>& normals, double inset);

// True when two segments of the loops cross (touching ends of neighbours excepted).
bool loops_intersect(const std::vector<Loop>& loops);

}  // namespace modelgen
