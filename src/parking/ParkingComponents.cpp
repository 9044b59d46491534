/*
 * Ties the type names used in scene data to the component classes, so that an entry such as
 * {"type": "buslevel"} leads to the class buslevel.
 */
#include "parking/ParkingComponents.h"

#include "parking/DroneCollision.h"
#include "parking/GameTimer.h"
#include "parking/LoadSceneButton.h"
#include "parking/Loading.h"
#include "parking/LoadingScreen.h"
#include "parking/ParkingCollision.h"
#include "parking/StartLevel_info.h"
#include "parking/buslevel.h"
#include "parking/carlevel.h"
#include "parking/mainmenu.h"
#include "parking/menuconroller.h"
#include "parking/monsterlevelselection.h"
#include "parking/socialhandle.h"
#include "parking/vehicleselect.h"
#include "platform/content/ComponentRegistry.h"

namespace game {

void RegisterParkingComponents() {
    // The flag outlives the call and is set before the first registration, so a repeated call
    // returns at once and no name is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    using platform::RegisterComponent;
    // The string is what content refers to. A class can be renamed freely, but a changed string
    // must also change in the scene entries that use it.
    RegisterComponent<GameTimer>("GameTimer");
    RegisterComponent<ParkingCollision>("ParkingCollision");
    RegisterComponent<DroneCollision>("DroneCollision");
    RegisterComponent<buslevel>("buslevel");
    RegisterComponent<carlevel>("carlevel");
    RegisterComponent<monsterlevelselection>("monsterlevelselection");
    RegisterComponent<vehicleselect>("vehicleselect");
    RegisterComponent<mainmenu>("mainmenu");
    RegisterComponent<Loading>("Loading");
    RegisterComponent<socialhandle>("socialhandle");
    RegisterComponent<menuconroller>("menuconroller");
    RegisterComponent<StartLevel_info>("StartLevel_info");
    RegisterComponent<LoadingScreen>("LoadingScreen");
    RegisterComponent<LoadSceneButton>("LoadSceneButton");
}

} // namespace game
