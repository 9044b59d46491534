#pragma once
// Enum fields that content may write by name ("Directional") as well as by number.
//
// The header that declares the enum says that it is named:
//
//   enum class LightType { Spot = 0, Directional = 1, Point = 2 };
//   LONGHAUL_NAMED_ENUM_DECLARATION(LightType);
//
// and the source that declares the fields gives the names (NamedEnumFields.h):
//
//   LONGHAUL_NAMED_ENUM(LightType, {"Spot", LightType::Spot}, ...);
//
// The declaration keeps the enum from being read as a plain number: a source that uses
// the enum as a field without the names does not compile.

namespace platform {

template <typename V, typename> struct FieldTraits;

#define LONGHAUL_NAMED_ENUM_DECLARATION(E) template <> struct FieldTraits<E, void>

} // namespace platform
