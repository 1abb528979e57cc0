#pragma once

#include "tools/tool_catalogue.h"

#include <QStringView>

#include <array>

namespace lexiweave {

// What each tool does, told to its users: the one text behind the window's
// manual and the command line's help, worded for both. Plain text; "\n"
// separates the lines of the examples. What concerns the window alone: the
// prompts' titles and the second-text dialog. The answers are what the
// prompts take, which the command line's options take too, except that its
// --to takes upper or lower in any letter case.

// One question a tool asks, in the order of the catalogue's prompt options.
struct ToolPromptHelp
{
    QStringView title;  // the window prompt's title
    QStringView answer; // what to answer, and what the answers do
};

// A small run of the tool: the text before, the answers typed, the result.
struct ToolExample
{
    QStringView before;
    std::array<QStringView, 2> answers;
    QStringView secondText; // the two-text tools' second text
    QStringView after;
};

struct ToolManual
{
    QStringView does; // what the tool does to the lines
    std::array<ToolPromptHelp, 2> prompts;
    QStringView secondText; // what the second text is for (two-text tools only)
    ToolExample example;

    int promptCount() const;
};

const ToolManual &toolManual(const CatalogueEntry &tool);

} // namespace lexiweave
