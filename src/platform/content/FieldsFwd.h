#pragma once
// What a header needs to declare a type's fields without pulling in the JSON library:
//
//   static void Fields(platform::FieldSet<MyComponent>& f);   // defined in MyComponent.cpp
//
// The definition (and every conversion to and from JSON) lives in the source file, which
// includes "platform/content/Fields.h".
#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::json;
template <typename T> class FieldSet;

} // namespace platform
