// Flat triangulations of the faces of a toy: ear clipping of a polygon with holes, conforming
// refinement near a curved line, and splitting along the zero line of a field so that every
// triangle lies on one side of it (how colour parts get clean borders).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "modelgen/contour.h"

namespace modelgen {

struct PlanarMesh {
  std::vector<V2> points;
  std::vector<std::array<int, 3>> triangles;  // counter-clockwise
};

// Triangulates the region inside `outer` and outside every hole. The loops may wind either
// way. Returns false with `error` set when the loops cannot be triangulated.
bool triangulate(const Loop& outer, const std::vector<Loop>& holes, PlanarMesh& out, std::string& error);

// Bisects triangles near the zero line of `field` (and their neighbours, so no vertex lands
// inside another triangle's edge) until the ones that touch it have no edge above `max_edge`.
void refine_near(PlanarMesh& mesh, const Sdf& field, double max_edge);

// Splits every triangle that the zero line of `field` crosses; new points lie on the line.
void cut_along(PlanarMesh& mesh, const Sdf& field);

double mesh_area(const PlanarMesh& mesh);

}  // namespace modelgen
