#pragma once
// Asks whether an import takes the iTunes library (music) or the iPhoto
// library (gallery). No part of the application opens it: the imports
// decide from the user defaults; it stays ready to be offered again.
#include <QPointer>

#include <memory>

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;

class PCImportOptionWindowController
{
public:
    static inline const char* presenterKey = "PCImportOptionWindowController";

    explicit PCImportOptionWindowController(bool isGallery = false) : m_isGallery(isGallery) {}
    bool isGallery() const { return m_isGallery; }
    void setIsGallery(bool value) { m_isGallery = value; }

    // 1 for OK, 0 for Cancel.
    int runModal();
    // The window, its parts filled (windowDidLoad).
    std::unique_ptr<QDialog> makeWindow();

    void selectAll(QCheckBox* sender);
    void iTunes(QCheckBox* sender);
    void ok();
    void cancel();

    QLabel* titleField() const { return m_titleField; }
    QCheckBox* selectAllBox() const { return m_selectAllBox; }
    QCheckBox* sourceBox() const { return m_sourceBox; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    bool m_isGallery = false;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_titleField;
    QPointer<QCheckBox> m_selectAllBox;
    QPointer<QCheckBox> m_sourceBox;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
};
