#pragma once
// The older window tree's grid: a key goes to the keyboard delegate first,
// and to the grid's own handling unless the delegate took it.
#include <QListView>

class QKeyEvent;

class PCCollectionViewKeyboradDelegate
{
public:
    virtual ~PCCollectionViewKeyboradDelegate() = default;
    // True when the key was handled.
    virtual bool collectionViewKeyDown(QKeyEvent* event) = 0;
};

class PCCollectionView : public QListView
{
    Q_OBJECT
public:
    explicit PCCollectionView(QWidget* parent = nullptr);

    // Not owned.
    PCCollectionViewKeyboradDelegate* keyboradDelegate() const { return m_keyboradDelegate; }
    void setKeyboradDelegate(PCCollectionViewKeyboradDelegate* delegate) { m_keyboradDelegate = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PCCollectionViewKeyboradDelegate* m_keyboradDelegate = nullptr;
};
