#pragma once
// The base of the list pages' data sources: a data source runs its page's
// query on a serial queue of its own and answers the rows of the table; it
// tells its observer as the query goes (the query pattern of
// QVQueryRunner). Subclasses replace the query and the row answers; the
// base has no rows.
#include "QVQueryRunner.h"

#include <QString>
#include <QVariant>

class QStyleOptionViewItem;
class QVTableView;
class QVTableViewDataSoure;

// Told with the reporting data source; from whatever thread the query runs on.
class QVTableViewDataSourceObserver
{
public:
    virtual ~QVTableViewDataSourceObserver() = default;
    virtual void queryStarted(QVTableViewDataSoure*) {}
    virtual void queryResultUpdated(QVTableViewDataSoure*) {}
    virtual void queryEnded(QVTableViewDataSoure*) {}
    virtual void queryCanceled(QVTableViewDataSoure*) {}
};

class QVTableViewDataSoure : public QVQueryRunner<QVTableViewDataSoure, QVTableViewDataSourceObserver>
{
public:
    // The rows; columns by their identifiers.
    virtual int numberOfRowsInTableView(QVTableView*) { return 0; }
    virtual QVariant tableViewObjectValue(QVTableView*, const QString&, int) { return {}; }
    virtual void tableViewSetObjectValue(QVTableView*, const QVariant&, const QString&, int) {}
    virtual void tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem*, const QString&, int) {}
    virtual void tableViewWillReload(QVTableView*) {}
    virtual void tableViewSortDescriptorsDidChange(QVTableView*) {}

    virtual int queryStatus() { return -1; }
    virtual void query() {}
    virtual void query(const QVariant&) {}
    virtual void cancelQuery() {}
    // The song-identification results take no double click.
    virtual bool takesDoubleClick() const { return true; }
};
