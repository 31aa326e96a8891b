#pragma once
// What the host may ask of the interface on a stage without knowing its classes: the
// store, whether the screens can show it again, and the tracking screen's buttons.
#include <memory>

namespace horavel {
class Data;
class DisplayObject;
class Stage;
} // namespace horavel

namespace horavel::app {

// The store of the interface on `stage`; null until the start-up script has made it.
Data* storeOf(const Stage& stage);

// Whether the projects screen waits for nothing, so that it may show the store again
// at once.
bool projectsAtRest(const Stage& stage);
// Shows the store's projects again on the projects screen.
void showProjectsAgain(Stage& stage);
// After the store changed from outside the interface: the open project's totals shown
// again, or else the projects, where the screen can show them now.
void showStoreAgain(Stage& stage);

// Whether the tracking screen (one project open) is shown.
bool trackingShown(const Stage& stage);
// The tracking screen's buttons that may be pressed from outside.
enum class TrackingPress { Start, Pause, Stop };
// That button when it is on screen and offered; null otherwise. It is pressed through
// Stage::accessPress, the path of Space and of a screen reader.
std::shared_ptr<DisplayObject> offeredButton(Stage& stage, TrackingPress press);
// Whether any of the tracking screen's buttons is offered: after a press they all stay
// deaf until the screen shows the new state.
bool anyTrackingButtonOffered(Stage& stage);

} // namespace horavel::app
