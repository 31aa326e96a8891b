/*
 * Asks the owner for its stage at every start, keeping none.
 */
#include "Sound.h"

#include "Stage.h"

namespace horavel {

void Sound::start() const
{
    if (Stage* stage = m_owner ? m_owner->stage() : nullptr)
        stage->startSound(m_name);
}

} // namespace horavel
