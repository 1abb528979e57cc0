#pragma once

#include <QtGlobal>

#include <any>

namespace lexiweave {

// What the text before the input came to, when a front end hands a long
// text to a tool piece by piece (whole lines, each piece joined to the one
// before by CR LF, or for the tools that take long lines in pieces, pieces
// cut inside a line) to keep its memory bounded. The front end keeps it
// from one run to the next; the tool carries on from it and brings it up
// to the end of its input. The window's text is whole, with nothing before
// it: the defaults.
struct TextSoFar
{
    qint64 lines = 0;        // the lines before: line numbers go on from there
    bool hasResults = false; // the results before are not empty: the next piece follows them after a CR LF
    // Set by the front end: the input ends inside a line, which the next
    // piece goes on with.
    bool inputEndsInsideALine = false;
    // Set by a tool whose input ends inside a line: the units at its end that
    // it has not worked on yet, which the front end hands it again in front
    // of the next piece.
    qsizetype unitsLeft = 0;
    // What the tool itself carries (the count tool its figures, the column
    // tool where it stopped inside a line): its own type, made and read by
    // the tool alone (carriedState); the front end only keeps it.
    std::any toolState;
};

} // namespace lexiweave
