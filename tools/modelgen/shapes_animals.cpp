#include "modelgen/shapes.h"

namespace modelgen {

void add_animal_shapes(ShapeTable& t) { (void)t; }

}  // namespace modelgen
