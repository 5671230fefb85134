#pragma once
// The tests' presenter: answers boxes and modal windows by key from a script,
// records every request, and never runs a modal loop. An unscripted key fails
// the running test and gets the default (a box) or the cancel result.
// Requests still reach it on the main thread, as they would reach the real one.
#include "OBLPresenter.h"

#include <QHash>

#include <functional>

#include <mutex>
#include <vector>

class OBLScriptedPresenter : public OBLPresenter
{
public:
    struct Request
    {
        enum class Kind { MessageBox, ModalWindow, Panel, Url };
        Kind kind = Kind::MessageBox;
        QString key;
        QString title;
        QString text;
        int answer = 0;     // boxes and modal windows
        QStringList chosen; // panels
    };

    // Puts a new scripted presenter in place of the shared one.
    static std::shared_ptr<OBLScriptedPresenter> install();

    void answer(const QString& key, int result);
    // A box answered by the script at the time it comes: the script may
    // change what the test set up (free the disk) before it answers.
    void answerWith(const QString& key, std::function<int()> reply);
    void answerPanel(const QString& key, const QStringList& chosen);
    // Builds the real window of that key and hands it to the script, whose
    // answer is the window's result (it may fill fields and press buttons).
    using WindowScript = std::function<int(QDialog& window)>;
    void answerWindow(const QString& key, WindowScript script);
    std::vector<Request> requests() const;

protected:
    int presentMessageBox(const MessageBox& box) override;
    int presentModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult) override;
    QStringList presentPanel(const Panel& panel) override;
    // Recorded (the address is the key) and taken.
    bool presentUrl(const QUrl& url) override;

private:
    mutable std::mutex m_mutex;
    QHash<QString, int> m_answers;
    QHash<QString, std::function<int()>> m_replies;
    QHash<QString, QStringList> m_panelAnswers;
    QHash<QString, WindowScript> m_windowScripts;
    std::vector<Request> m_requests;
};
