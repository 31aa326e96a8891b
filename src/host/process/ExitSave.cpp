#include "ExitSave.h"

#include <cstdlib>

namespace horavel::host {

namespace {
// Plain pointer: the hook may run while static objects are being destroyed.
ExitSave* g_armed = nullptr;
} // namespace

ExitSave::ExitSave(std::function<void()> save) : m_save(std::move(save)), m_owner(std::this_thread::get_id())
{
    // Registered by every arming, not once per process: exit() runs the hooks and the
    // destructors of static objects in the reverse order of their registration and
    // construction, so only the latest registration comes before the destructors of
    // what was built up to this arming. The hooks registered by earlier armings then
    // find this save done, or nothing armed.
    std::atexit(&ExitSave::atProcessExit);
    g_armed = this;
}

ExitSave::~ExitSave()
{
    if (g_armed == this)
        g_armed = nullptr;
}

void ExitSave::run()
{
    if (m_done)
        return;
    m_done = true;
    if (m_save)
        m_save();
}

void ExitSave::atProcessExit()
{
    ExitSave* armed = g_armed;
    // exit() from another thread would race the owner's own use of what the save reads.
    if (!armed || armed->m_owner != std::this_thread::get_id())
        return;
    armed->run();
}

} // namespace horavel::host
