#include "OBLScriptedPresenter.h"

#include <QDialog>
#include <QUrl>

#include "OBLSingleton.h"

#include <gtest/gtest.h>

std::shared_ptr<OBLScriptedPresenter> OBLScriptedPresenter::install()
{
    auto presenter = std::make_shared<OBLScriptedPresenter>();
    OBLSingleton<OBLPresenter>::replace(presenter);
    return presenter;
}

void OBLScriptedPresenter::answer(const QString& key, int result)
{
    const std::scoped_lock lock(m_mutex);
    m_answers.insert(key, result);
}

void OBLScriptedPresenter::answerPanel(const QString& key, const QStringList& chosen)
{
    const std::scoped_lock lock(m_mutex);
    m_panelAnswers.insert(key, chosen);
}

void OBLScriptedPresenter::answerWith(const QString& key, std::function<int()> reply)
{
    const std::scoped_lock lock(m_mutex);
    m_replies.insert(key, std::move(reply));
}

std::vector<OBLScriptedPresenter::Request> OBLScriptedPresenter::requests() const
{
    const std::scoped_lock lock(m_mutex);
    return m_requests;
}

int OBLScriptedPresenter::presentMessageBox(const MessageBox& box)
{
    std::function<int()> reply;
    {
        const std::scoped_lock lock(m_mutex);
        reply = m_replies.value(box.key);
    }
    if (reply) {
        // Outside the lock: the reply may ask the presenter for more.
        const int result = reply();
        const std::scoped_lock lock(m_mutex);
        m_requests.push_back({Request::Kind::MessageBox, box.key, box.title, box.text, result, {}});
        return result;
    }
    const std::scoped_lock lock(m_mutex);
    const auto scripted = m_answers.constFind(box.key);
    if (scripted == m_answers.constEnd())
        ADD_FAILURE() << "unscripted message box \"" << box.key.toStdString() << "\" (" << box.text.toStdString()
                      << "), answered with its default";
    const int result = scripted == m_answers.constEnd() ? box.defaultResult : *scripted;
    m_requests.push_back({Request::Kind::MessageBox, box.key, box.title, box.text, result, {}});
    return result;
}

void OBLScriptedPresenter::answerWindow(const QString& key, WindowScript script)
{
    const std::scoped_lock lock(m_mutex);
    m_windowScripts.insert(key, std::move(script));
}

int OBLScriptedPresenter::presentModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult)
{
    WindowScript script;
    {
        const std::scoped_lock lock(m_mutex);
        script = m_windowScripts.value(key);
    }
    if (script) {
        // The window and the script may ask the presenter for more.
        const std::unique_ptr<QDialog> window = makeWindow();
        const int result = window ? script(*window) : cancelResult;
        const std::scoped_lock lock(m_mutex);
        m_requests.push_back({Request::Kind::ModalWindow, key, {}, {}, result, {}});
        return result;
    }
    const std::scoped_lock lock(m_mutex);
    const auto scripted = m_answers.constFind(key);
    if (scripted == m_answers.constEnd())
        ADD_FAILURE() << "unscripted modal window \"" << key.toStdString() << "\", answered with its cancel result";
    const int result = scripted == m_answers.constEnd() ? cancelResult : *scripted;
    m_requests.push_back({Request::Kind::ModalWindow, key, {}, {}, result, {}});
    return result;
}

QStringList OBLScriptedPresenter::presentPanel(const Panel& panel)
{
    const std::scoped_lock lock(m_mutex);
    const auto scripted = m_panelAnswers.constFind(panel.key);
    if (scripted == m_panelAnswers.constEnd())
        ADD_FAILURE() << "unscripted panel \"" << panel.key.toStdString() << "\", answered as cancelled";
    const QStringList chosen = scripted == m_panelAnswers.constEnd() ? QStringList() : *scripted;
    m_requests.push_back({Request::Kind::Panel, panel.key, panel.title, {}, 0, chosen});
    return chosen;
}

bool OBLScriptedPresenter::presentUrl(const QUrl& url)
{
    const std::scoped_lock lock(m_mutex);
    m_requests.push_back({Request::Kind::Url, url.toString(), {}, {}, 1, {}});
    return true;
}
