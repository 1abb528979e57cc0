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
    // Where the input ends, as the front end knows it.
    enum class InputEnd {
        WithTheText, // nothing follows it
        WithALine,   // a line's end; the next piece may begin a line
        InsideALine, // the next piece goes on with its last line
    };

    qint64 lines = 0;        // the lines before: line numbers go on from there
    bool hasResults = false; // the results before are not empty: the next piece follows them after a CR LF
    InputEnd inputEnds = InputEnd::WithTheText; // set by the front end
    bool inputEndsInsideALine() const { return inputEnds == InputEnd::InsideALine; }
    // Set by a tool whose input ends inside a line: the units at its end that
    // it has not worked on yet, which the front end hands it again in front
    // of the next piece.
    qsizetype unitsLeft = 0;
    // Set by a tool that has not settled its input's last line (cut inside
    // it, or inside a quoted field that goes on past it): the front end hands
    // it the rest of that line, with the next piece or, at the text's end,
    // alone (empty), also when it left no units.
    bool lastLineUnsettled = false;
    // What the tool itself carries (the count tool its figures, the column
    // tool where it stopped inside a line): its own type, made and read by
    // the tool alone (carriedState); the front end only keeps it.
    std::any toolState;
};

} // namespace lexiweave
