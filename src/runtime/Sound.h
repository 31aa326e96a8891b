#pragma once
// A sound object bound to a library sound by name and to the display object that holds
// it as a member; it plays on whatever stage that object is on at the time. A name the
// library does not hold, or an owner off the stage, plays nothing.
#include <string>

namespace horavel {

class DisplayObject;

class Sound {
  public:
    Sound() = default;
    Sound(const Sound&) = delete; // bound to its owner, which holds it
    Sound& operator=(const Sound&) = delete;

    void attachSound(const DisplayObject& owner, std::string linkageName)
    {
        m_owner = &owner;
        m_name = std::move(linkageName);
    }
    void start() const; // once from the start, over anything already playing
    const std::string& name() const { return m_name; }

  private:
    const DisplayObject* m_owner = nullptr; // outlives this: this is its member
    std::string m_name;
};

} // namespace horavel
