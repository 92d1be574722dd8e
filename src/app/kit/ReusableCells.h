#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

// The cell kinds a table or collection view can make, and the cells it has put aside
// for reuse, per reuse identifier. `Cell` has `reuseIdentifier()` and
// `prepareForReuse()`; the view marks a new cell with its identifier itself.
template <class Cell>
class ReusableCells {
public:
    using Factory = std::function<Cell *()>;

    void registerKind(const QString &reuseIdentifier, Factory factory)
    {
        m_factories.insert(reuseIdentifier, std::move(factory));
    }

    // A cell put aside under that identifier, ready for reuse; null when there is none.
    // One that `preferred` accepts comes first (a cell going back to the row it showed
    // keeps its place on screen and its focus).
    Cell *takeParked(const QString &reuseIdentifier, const std::function<bool(const Cell *)> &preferred = {})
    {
        auto &pool = m_pool[reuseIdentifier];
        Cell *cell = nullptr;
        if (preferred) {
            for (qsizetype index = pool.size() - 1; index >= 0; --index) {
                if (pool.at(index) && preferred(pool.at(index).data())) {
                    cell = pool.takeAt(index);
                    break;
                }
            }
        }
        // Cells deleted while parked leave null entries behind.
        while (!cell && !pool.isEmpty())
            cell = pool.takeLast();
        if (cell)
            cell->prepareForReuse();
        return cell;
    }

    bool isParked(Cell *cell) const { return m_pool.value(cell->reuseIdentifier()).contains(cell); }

    // A new cell of the registered kind; null when no kind has that identifier.
    Cell *make(const QString &reuseIdentifier) const
    {
        const auto factory = m_factories.find(reuseIdentifier);
        return factory == m_factories.end() ? nullptr : (*factory)();
    }

    void park(Cell *cell) { m_pool[cell->reuseIdentifier()].append(cell); }
    // A cell handed out again must not stay parked as well.
    void unpark(Cell *cell) { m_pool[cell->reuseIdentifier()].removeAll(cell); }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QList<QPointer<Cell>>> m_pool;
};
