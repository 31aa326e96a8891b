#include "Library.h"

namespace horavel {

void Library::addSymbol(SymbolRef symbol)
{
    m_symbols[symbol->linkageName()] = std::move(symbol);
}

void Library::bindClass(const std::string& linkageName, ClassFactory factory)
{
    m_classes[linkageName] = std::move(factory);
}

void Library::addSound(const std::string& linkageName, PcmRef sound)
{
    m_sounds[linkageName] = std::move(sound);
}

void Library::addFace(const Text& name, std::shared_ptr<const Face> face)
{
    m_faces[name] = std::move(face);
}

SymbolRef Library::symbol(const std::string& linkageName) const
{
    const auto it = m_symbols.find(linkageName);
    return it == m_symbols.end() ? nullptr : it->second;
}

Library::ClassFactory Library::classOf(const std::string& linkageName) const
{
    const auto it = m_classes.find(linkageName);
    return it == m_classes.end() ? nullptr : it->second;
}

PcmRef Library::sound(const std::string& linkageName) const
{
    const auto it = m_sounds.find(linkageName);
    return it == m_sounds.end() ? nullptr : it->second;
}

const Face* Library::face(const Text& name) const
{
    const auto it = m_faces.find(name);
    return it == m_faces.end() ? nullptr : it->second.get();
}

std::vector<std::string> Library::linkageNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, _] : m_symbols)
        names.push_back(name);
    for (const auto& [name, _] : m_sounds)
        names.push_back(name);
    return names;
}

} // namespace horavel
