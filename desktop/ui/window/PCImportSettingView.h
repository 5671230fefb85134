#pragma once
// The import settings pane: where imported music and pictures go, and how
// their folders are made.
#include <QWidget>

class PCBackgroundTextField;
class PCStdButton;
class QComboBox;
class QLabel;

class PCImportSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit PCImportSettingView(QWidget* parent = nullptr);

    PCBackgroundTextField* galleryPathField() const { return m_galleryPathField; }
    PCBackgroundTextField* musicPathField() const { return m_musicPathField; }
    QComboBox* importCombox() const { return m_importCombox; }
    QLabel* titleField() const { return m_titleField; }
    QLabel* importMusicField() const { return m_importMusicField; }
    QLabel* importGalleryField() const { return m_importGalleryField; }
    PCStdButton* musicPathButn() const { return m_musicPathButn; }
    PCStdButton* galleryPathButn() const { return m_galleryPathButn; }

    // The controls' actions; the browse buttons run a folder panel (keys
    // "PCImportSettingView.gallery" and "PCImportSettingView.music").
    void galleryBrowse();
    void musicBrowse();
    void createMethod();

private:
    void awakeFromNib();
    // The folder chosen, none when the panel was cancelled.
    QString chooseFolder(const QString& key, const QString& current);

    PCBackgroundTextField* m_galleryPathField;
    PCBackgroundTextField* m_musicPathField;
    QComboBox* m_importCombox;
    QLabel* m_titleField;
    QLabel* m_importMusicField;
    QLabel* m_importGalleryField;
    PCStdButton* m_musicPathButn;
    PCStdButton* m_galleryPathButn;
};
