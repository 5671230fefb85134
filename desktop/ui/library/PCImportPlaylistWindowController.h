#pragma once
// Lists the iTunes playlists offered for import, a check box each, and
// counts the chosen ones. Like the import-option window, nothing opens it
// now; it stays ready to be offered again.
#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <memory>

class PCPlaylistNode;
class QCheckBox;
class QDialog;
class QLabel;
class QListView;
class QPushButton;

using PCPlaylistNodes = QList<std::shared_ptr<PCPlaylistNode>>;

// The offered nodes as rows: the name, checkable by the node's state.
class PCPlaylistNodeModel : public QAbstractListModel
{
public:
    explicit PCPlaylistNodeModel(PCPlaylistNodes nodes, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_nodes(std::move(nodes))
    {
    }
    static constexpr int SourceRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_nodes.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    const PCPlaylistNodes& nodes() const { return m_nodes; }
    // Every node's state at once.
    void setAllStates(bool state);

private:
    PCPlaylistNodes m_nodes;
};

class PCPlaylistItemDelegate
{
public:
    virtual ~PCPlaylistItemDelegate() = default;
    virtual void playlistItemSelected(class PCPlaylistItem* item) { (void)item; }
};

// One row: a check box with the node's name, and its source. The box
// follows the node's state, and sets it.
class PCPlaylistItem : public QWidget
{
public:
    PCPlaylistItem(PCPlaylistNodeModel* model, int row, PCPlaylistItemDelegate* delegate, QWidget* parent = nullptr);
    static QString nibName() { return QStringLiteral("PCPlaylistItem"); }

    void select(QCheckBox* box);
    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* sourceField() const { return m_sourceField; }
    bool isObserving() const { return m_observing; }

private:
    void showState();

    QPointer<PCPlaylistNodeModel> m_model;
    int m_row = 0;
    PCPlaylistItemDelegate* m_delegate = nullptr; // not owned
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_sourceField = nullptr;
    bool m_observing = false;
};

class PCImportPlaylistWindowController : public PCPlaylistItemDelegate
{
public:
    static inline const char* presenterKey = "PCImportPlaylistWindowController";
    static constexpr int rowHeight = 30;

    explicit PCImportPlaylistWindowController(PCPlaylistNodes nodes) : m_nodes(std::move(nodes)) {}

    int runModal();
    std::unique_ptr<QDialog> makeWindow();

    void updateSelection();
    void selectAll(QCheckBox* sender);
    void playlistItemSelected(PCPlaylistItem* item) override;
    void ok();
    void cancel();

    QLabel* numberField() const { return m_numberField; }
    QCheckBox* selectAllBox() const { return m_selectAllBox; }
    QPushButton* okButton() const { return m_okButton; }
    QListView* listView() const { return m_listView; }
    PCPlaylistNodeModel* model() const { return m_model; }

private:
    PCPlaylistNodes m_nodes;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_numberField;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_sourceField;
    QPointer<QCheckBox> m_selectAllBox;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QListView> m_listView;
    QPointer<PCPlaylistNodeModel> m_model;
};
