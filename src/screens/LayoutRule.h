#pragma once
// Which projects screen shows the list: up to kRowsWithoutScrolling projects fit on
// `projects_large`; more go on `projects`, which shows that many rows at a time beside
// a scrollbar.
namespace horavel::ui {

inline constexpr int kRowsWithoutScrolling = 19;

inline bool needsScrolling(int projects)
{
    return projects > kRowsWithoutScrolling;
}

inline const char* projectsLayoutFor(int projects)
{
    return needsScrolling(projects) ? "projects" : "projects_large";
}

} // namespace horavel::ui
