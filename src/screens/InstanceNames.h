#pragma once
// The instance names that the main timeline places the screens' parts under and that
// the screens bind their parts by: kept here alone, so a renamed part cannot leave a
// look-up somewhere else finding nothing.
#include "Text.h"

#include <string>

namespace horavel::ui::names {

// The projects screens.
inline constexpr char16_t kList[] = u"list_mcl";
inline constexpr char16_t kScrollbar[] = u"scrollbar_mcl";
inline constexpr char16_t kPopupNewTask[] = u"popup_new_task_mcl";
inline constexpr char16_t kPopupDelete[] = u"popup_delete_mcl";
inline constexpr char16_t kDebugField[] = u"debug_tf";
// Command button `id`: "btn_<id>_mcl"; the id is read back from the name.
inline Text commandButton(int id)
{
    return u"btn_" + asciiText(std::to_string(id)) + u"_mcl";
}

// The tracking screen.
inline constexpr char16_t kStopped[] = u"stopped_mcl";
inline constexpr char16_t kPaused[] = u"paused_mcl";
inline constexpr char16_t kRunning[] = u"running_mcl";
inline constexpr char16_t kHeader[] = u"header_mcl";
// Tracking button `id`: "tracking_btn_<id>_mcl"; the id is read back from the name.
inline Text trackingButton(int id)
{
    return u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl";
}

} // namespace horavel::ui::names
