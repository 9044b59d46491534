/*
 * Registers the mesh filter reference as a content field named "meshFilter".
 */
#include "weather/MeshSize.h"

#include "platform/content/Fields.h"
#include "platform/render/MeshFilter.h"

namespace game {

void MeshSize::Fields(platform::FieldSet<MeshSize>& f) { f("meshFilter", &MeshSize::meshFilter); }

} // namespace game
