#pragma once

#include <QString>
#include <QStringView>

namespace lexiweave {

// How a tool's results on consecutive blocks of whole lines of a text make
// its result on the whole text, when a front end hands it the text a block
// at a time to keep its memory bounded.
enum class BlockJoining {
    WholeText,   // its rule needs every line at once (sort, dedupe) or a second text
    ByLineBreak, // each block's results are lines of their own, joined by CR LF
    ByNothing,   // the blocks' results joined as they are (its rule needs no whole lines)
    CarriedOn,   // each block carries on from the text before it (line numbers, the results so far)
    Summed,      // each block adds to the figures so far: the last block's results are the whole result
};

// What a tool does with a text larger than the memory it may hold.
enum class BeyondMemory {
    HeldWhole,
    SortedInRuns, // sorted runs spilled to temporary files, then merged
    SeenInRuns,   // the lines seen kept in temporary files: the first of each stays
};

// The two-text tools' rules as a front end walks both texts in step.
enum class SecondTextWalk {
    None,
    LineByLine, // a line of each, in turn
    Compared,   // the lines of the second that the first lacks
};

// What a front end needs to know of a tool to choose how to run it; the
// tool's rules stay its own.
struct ToolTraits
{
    BlockJoining blocks = BlockJoining::WholeText;
    // It takes a line longer than a block in pieces too, and leaves what it
    // cannot settle yet at a piece's end to the next.
    bool takesLongLinesInPieces = false;
    // The option whose answer, when it holds a line break, is found across
    // lines: the tool then needs the whole text.
    QStringView answerFoundAcrossLines;
    BeyondMemory beyondMemory = BeyondMemory::HeldWhole;
    SecondTextWalk twoTexts = SecondTextWalk::None;
    // The window's run starts a converter program, which needs an
    // application object; `inProcess` is the same routine run in this
    // process on the window's text.
    bool runsConverter = false;
    QString (*inProcess)(QString text) = nullptr;
    // Its result for no text at all (a filter's ordinary input, which the
    // window refuses); nothing for none.
    QString (*resultOfNoText)() = nullptr;
};

} // namespace lexiweave
