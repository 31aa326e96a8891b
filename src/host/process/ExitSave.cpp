#include "ExitSave.h"

#include <cstdlib>

namespace {
// Plain pointer: the hook may run while static objects are being destroyed.
ExitSave* g_armed = nullptr;
} // namespace

ExitSave::ExitSave(std::function<void()> save) : m_save(std::move(save)), m_owner(std::this_thread::get_id())
{
    static const bool registered = std::atexit(&ExitSave::atProcessExit) == 0;
    (void)registered;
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
