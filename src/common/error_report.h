#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace lexiweave {

// The fixed names by which the error report identifies each reporting
// procedure. These paths and the steps' line numbers are a support contract
// that must never change: README, "Names, procedures and step numbers".
namespace ProcedurePath {
inline constexpr QStringView Form1_Form_Load = u"Lexiweave2021/08/31.Form1.Form_Load";
inline constexpr QStringView Form1_PushButton1_Click = u"Lexiweave2021/08/31.Form1.PushButton1_Click";
inline constexpr QStringView Form1_PushButton2_Click = u"Lexiweave2021/08/31.Form1.PushButton2_Click";
inline constexpr QStringView Form1_PushButton3_Click = u"Lexiweave2021/08/31.Form1.PushButton3_Click";
inline constexpr QStringView Form1_PushButton4_Click = u"Lexiweave2021/08/31.Form1.PushButton4_Click";
inline constexpr QStringView Form1_PushButton5_Click = u"Lexiweave2021/08/31.Form1.PushButton5_Click";
inline constexpr QStringView Form1_PushButton6_Click = u"Lexiweave2021/08/31.Form1.PushButton6_Click";
inline constexpr QStringView Form1_PushButton7_Click = u"Lexiweave2021/08/31.Form1.PushButton7_Click";
inline constexpr QStringView Form1_PushButton8_Click = u"Lexiweave2021/08/31.Form1.PushButton8_Click";
inline constexpr QStringView Form1_PushButton9_Click = u"Lexiweave2021/08/31.Form1.PushButton9_Click";
inline constexpr QStringView Form2_Form_Load = u"Lexiweave2021/08/31.Form2.Form_Load";
inline constexpr QStringView Form2_PushButton3_Click = u"Lexiweave2021/08/31.Form2.PushButton3_Click";
inline constexpr QStringView Form2_PushButton6_Click = u"Lexiweave2021/08/31.Form2.PushButton6_Click";
} // namespace ProcedurePath

// What a report says when memory ran out in a step.
inline constexpr QStringView outOfMemoryDescription = u"Out of memory";

// One failed step: the procedure, the step's line number and what went wrong.
// Each front end words it in its own way.
struct ErrorReport
{
    QStringView procedurePath;
    int line = 0;
    QString description;
    QString plainDescription; // the same in plain words, where it differs (Failure::plainDescription)

    friend bool operator==(const ErrorReport &, const ErrorReport &) = default;
};

// The complete text of the window's "Application Error" message.
QString errorReportText(const ErrorReport &report);

// Thrown by a step that ran out of memory while its procedure stops there
// (Procedure::setStopsAtOutOfMemory): the failure has been reported, and the
// code that set the stop catches this and goes on at its common exit. No
// step catches it, so it passes every step on its way out.
struct OutOfMemoryStop
{
};

// One run of a reporting procedure. Every numbered step goes through step()
// or test(): a failing step is reported with the current line number and the
// procedure carries on with the next step, so no failure ends a procedure,
// except running out of memory where the procedure asks to stop there.
class Procedure
{
public:
    // Shows a report and returns when the user has closed it.
    using ReportDisplay = std::function<void(const ErrorReport &report)>;

    Procedure(QStringView path, ReportDisplay display);

    // Runs one numbered step; true when it completed.
    template<typename Body>
    bool step(int line, Body &&body)
    {
        m_line = line;
        ErrorReport failure;
        try {
            body();
            return true;
        } catch (const OutOfMemoryStop &) {
            throw;
        } catch (...) {
            failure = describeCurrentFailure();
        }
        report(std::move(failure));
        return false;
    }

    // Evaluates the condition of a block; a failure leads into the block,
    // as though the condition had held.
    template<typename Condition>
    bool test(int line, Condition &&condition)
    {
        m_line = line;
        ErrorReport failure;
        try {
            return condition();
        } catch (const OutOfMemoryStop &) {
            throw;
        } catch (...) {
            failure = describeCurrentFailure();
        }
        report(std::move(failure));
        return true;
    }

    int currentLine() const { return m_line; }

    // While set, a step or test that runs out of memory is reported and then
    // throws OutOfMemoryStop: a run that lacks memory for one line lacks it
    // for the next, and one report says all there is to say. Without it (the
    // common exit's steps) every step is tried and reported once, as ever.
    void setStopsAtOutOfMemory(bool stops) { m_stopsAtOutOfMemory = stops; }

private:
    // Called inside a catch block: the descriptions of the exception in
    // flight; notes whether it is memory running out.
    ErrorReport describeCurrentFailure();
    // Shown outside the catch block, so the modal report runs no event loop
    // while an exception is still in flight; gets the procedure and line.
    void report(ErrorReport failure);

    QStringView m_path;
    ReportDisplay m_display;
    int m_line = 0;
    bool m_stopsAtOutOfMemory = false;
    bool m_outOfMemory = false; // the failure being reported
};

} // namespace lexiweave
