#pragma once
// The layout rule: more than 19 projects are shown on `projects` (with scrollbar),
// 19 or fewer on `projects_large`.
namespace horavel::ui {

inline const char* projectsLayoutFor(int projects)
{
    return projects > 19 ? "projects" : "projects_large";
}

} // namespace horavel::ui
