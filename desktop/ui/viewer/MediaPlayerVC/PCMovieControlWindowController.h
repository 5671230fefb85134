#pragma once
// The controls' window of full-screen playback: frameless, white, at half
// opacity, taking pointer moves, not moved by dragging its background. Its
// owner places it and attaches it above its own window. Main thread.
#include <QObject>

#include <memory>

class QWidget;

class PCMovieControlWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr double WindowOpacity = 0.5;
    static constexpr int WindowHeight = 60;

    static QString nibName() { return QStringLiteral("PCMovieControlWindowController"); }

    PCMovieControlWindowController();
    ~PCMovieControlWindowController() override;

    QWidget* window() const { return m_window.get(); }
    // Stays above that window (its transient child) once both are shown.
    void attachAbove(QWidget* parentWindow);
    void close();

private:
    std::unique_ptr<QWidget> m_window;
};
