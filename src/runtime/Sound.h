#pragma once
// A sound object bound to a library sound by name; a name the library does not hold
// plays nothing.
#include <string>

namespace horavel {

class Stage;

class Sound {
  public:
    Sound() = default;
    Sound(Stage* stage, std::string linkageName) : m_stage(stage), m_name(std::move(linkageName)) {}
    void attachSound(Stage* stage, std::string linkageName)
    {
        m_stage = stage;
        m_name = std::move(linkageName);
    }
    void start() const; // once from the start, over anything already playing
    const std::string& name() const { return m_name; }

  private:
    Stage* m_stage = nullptr;
    std::string m_name;
};

} // namespace horavel
