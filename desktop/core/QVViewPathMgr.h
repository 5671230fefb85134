#pragma once
// The navigation state as one line of text, a view path: level 0 the area
// of the main window, level 1 the choice in its navigation list, level 2 a
// sub-choice, each a list of key and value pairs after its marker:
//     QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC
// The manager holds the current path parsed into its levels, an undo
// history the Back button walks, and four remembered page choices.
// Pages may set paths from any thread: the path is built at once and
// installed and applied on the main thread.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QVViewPathMgr : public std::enable_shared_from_this<QVViewPathMgr>
{
public:
    using Completion = std::function<void()>;

    static constexpr int maxHistory = 30;
    static const QString defaultViewPath; // "QVVP_L0,2,nil"

    QVViewPathMgr();
    virtual ~QVViewPathMgr();
    QVViewPathMgr(const QVViewPathMgr&) = delete;
    QVViewPathMgr& operator=(const QVViewPathMgr&) = delete;

    static std::shared_ptr<QVViewPathMgr> sharedQVViewPathMgr();

    // The value escaped for a path ("," as "%82", space as "%20", ...) and
    // back ("%82" and "%2C" both read as ","); null once close() ran.
    QString convertToViewPathValue(const QString& value) const;
    QString convertFromViewPathValue(const QString& value) const;
    // Split at every ","; a text that ends with "," is malformed: it is
    // logged and ok (when given) becomes false.
    static QStringList viewPathComponents(const QString& text, bool* ok = nullptr);

    // Installs the path without recording undo; the panes are not told.
    // A malformed path leaves nothing installed: the default path is
    // installed in its place.
    virtual void initCurrentViewPath(const QString& path);
    // True when the path was installed: false for a missing or malformed
    // path or the one already current (then nothing changes).
    bool resetCurrentViewPath(const QString& path, bool needAddToUndoAry);

    void markUndoAction();
    void markRedoAction();
    void undo();
    void redo();

    // The key's leading decimal integer; 0 for none.
    static qint64 keyCodeForkey(const QString& key);
    // key1,value1,key2,value2... with values escaped (the empty value as
    // "QVVP_EmptyString"); null when the lists are empty or differ in length.
    QString makeCSVStringForKeys(const QStringList& keys, const QStringList& values) const;
    // The level's marker and its current pairs; null for levels other than 0 to 2.
    QString getLevelVP(int level) const;
    QString createVPWithLevel0forKeys(const QStringList& keys, const QStringList& values) const;
    QString createVPWithLevel1forKeys(const QStringList& keys, const QStringList& values) const;
    QString createVPWithLevel2forKeys(const QStringList& keys, const QStringList& values) const;
    QString createVPWithLevel0forKeys(const QStringList& keys0, const QStringList& values0, const QStringList& keys1,
                               const QStringList& values1, const QStringList& keys2,
                               const QStringList& values2) const;

    // Build now, install and apply on the main thread, then call completion
    // (also when the path did not change). Nothing at all for empty or
    // unequal lists.
    void resetViewPathForLevel0forKeys(const QStringList& keys, const QStringList& values, bool needAddToUndoAry,
                                Completion complete);
    void resetViewPathForLevel1forKeys(const QStringList& keys, const QStringList& values, bool needAddToUndoAry,
                                Completion complete);
    void resetViewPathForLevel2forKeys(const QStringList& keys, const QStringList& values, bool needAddToUndoAry,
                                Completion complete);
    // Nothing when the path built equals the current one.
    void resetViewPathForLevel0forKeys(const QStringList& keys0, const QStringList& values0, const QStringList& keys1,
                                const QStringList& values1, const QStringList& keys2, const QStringList& values2,
                                bool needAddToUndoAry, Completion complete);
    // The same, recorded for undo.
    void resetViewPathForLevel0forKeys(const QStringList& keys, const QStringList& values, Completion complete);
    void resetViewPathForLevel1forKeys(const QStringList& keys, const QStringList& values, Completion complete);
    void resetViewPathForLevel2forKeys(const QStringList& keys, const QStringList& values, Completion complete);
    void resetViewPathForLevel0forKeys(const QStringList& keys0, const QStringList& values0, const QStringList& keys1,
                                const QStringList& values1, const QStringList& keys2, const QStringList& values2,
                                Completion complete);
    // A page that finds the current path unusable puts another in its place,
    // not recorded for undo; nothing when it equals the current path.
    void handleErrorViewPathForLevel0forKeys(const QStringList& keys, const QStringList& values, Completion complete);
    void handleErrorViewPathForLevel1forKeys(const QStringList& keys, const QStringList& values, Completion complete);
    void handleErrorViewPathForLevel2forKeys(const QStringList& keys, const QStringList& values, Completion complete);
    void handleErrorViewPathForLevel0forKeys(const QStringList& keys0, const QStringList& values0,
                                      const QStringList& keys1, const QStringList& values1,
                                      const QStringList& keys2, const QStringList& values2, Completion complete);

    // Copies taken under the manager's lock.
    virtual QString currentViewPath() const;
    QStringList level0Keys() const;
    QStringList level0Values() const;
    qint64 level0KeyCode() const;
    QStringList level1Keys() const;
    QStringList level1Values() const;
    qint64 level1KeyCode() const;
    QStringList level2Keys() const;
    QStringList level2Values() const;
    qint64 level2KeyCode() const;
    QStringList undoVPAry() const;
    QStringList redoVPAry() const;
    bool inUndoRedo() const { return m_inUndoRedo.load(); }
    QStringList originalURLCharAry() const;
    QStringList extendedURLCharAry() const;

    // The pages' remembered choices, saved at quit and restored at launch.
    virtual QString categoryForGallery() const;
    virtual void setCategoryForGallery(const QString& value);
    virtual QString categoryForMusic() const;
    virtual void setCategoryForMusic(const QString& value);
    virtual QString groupByForGallery() const;
    virtual void setGroupByForGallery(const QString& value);
    virtual QString filterForGalleryIcons() const;
    virtual void setFilterForGalleryIcons(const QString& value);

    // Drops the page choices, the escape table, both histories, the levels
    // and the current path.
    void close();

private:
    struct Level
    {
        QStringList keys;
        QStringList values;
        qint64 keyCode = 0;
    };

    static bool listsUsable(const QStringList& keys, const QStringList& values);
    // Null for a malformed path (logged).
    std::optional<std::array<Level, 3>> parse(const QString& path) const;
    // On the main thread: install, apply when it changed, then complete.
    void queueInstall(const QString& path, bool needAddToUndoAry, Completion complete);
    void markAction(QStringList& list, bool notify);
    // Asks the main view controller to show the current path.
    static bool applyCurrentViewPath();

    mutable std::recursive_mutex m_mutex;
    QString m_currentViewPath;
    Level m_levels[3];
    QStringList m_undoVPAry;
    QStringList m_redoVPAry;
    std::atomic<bool> m_inUndoRedo{false};
    QStringList m_originalURLCharAry;
    QStringList m_extendedURLCharAry;
    QString m_categoryForGallery;
    QString m_categoryForMusic;
    QString m_groupByForGallery;
    QString m_filterForGalleryIcons;
    bool m_historyClosed = false;
};
