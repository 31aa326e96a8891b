#include "Sound.h"

#include "Stage.h"

namespace horavel {

void Sound::start() const
{
    if (m_stage)
        m_stage->startSound(m_name);
}

} // namespace horavel
