#pragma once
// Play-script commands that look at the runtime's own state, the settings' effects:
//   expect runtime timeScale|fixedDeltaTime|volume VALUE [TOLERANCE]
//   expect runtime screen WIDTHxHEIGHT            the render size
//   expect runtime quality NAME                   the quality level
//   expect runtime bloom|colorGrading|grass on|off
//   print runtime NAME
//   expect material PATH shader "NAME"            the first material of the object's renderer
//   expect material PATH keyword NAME on|off
namespace app {
void RegisterRuntimeCommands();
}
