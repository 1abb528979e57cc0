#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

// The one pointer setting of a window, which covers the window and all its
// controls: Default shows each control's own pointer (the text cursor over an
// editable box), Custom the hand picture, Busy the wait cursor.
class WindowPointer
{
public:
    enum class Shape { Default, Custom, Busy };

    explicit WindowPointer(QWidget &window) : m_window(window) {}

    QWidget &window() const { return m_window; }

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);

    // The picture shown under Custom; without one, the pointing hand.
    void setCustomPicture(const QCursor &picture) { m_customPicture = picture; }
    bool hasCustomPicture() const { return m_customPicture.has_value(); }

private:
    struct OwnCursor
    {
        QPointer<QWidget> widget;
        QCursor cursor;
    };
    void overrideAll(const QCursor &cursor);
    void restoreAll();

    QWidget &m_window;
    Shape m_shape = Shape::Default;
    std::optional<QCursor> m_customPicture;
    std::vector<OwnCursor> m_ownCursors; // controls' own pointers, kept while overridden
};
