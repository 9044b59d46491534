/*
 * Ties the content key "mesh" to the component's pointer, converted by FieldTraits<MeshRef>.
 */
#include "platform/render/MeshFilter.h"

#include "platform/content/Fields.h"
#include "platform/render/MeshFields.h"

namespace platform {

void MeshFilter::Fields(FieldSet<MeshFilter>& f) { f("mesh", &MeshFilter::mesh); }

} // namespace platform
