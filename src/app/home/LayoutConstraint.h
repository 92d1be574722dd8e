#pragma once

#include <QObject>

// A layout constant that views share and animate, in the manner of a constraint
// outlet: the home screen places its notifications panel at `constant` from the top.
class LayoutConstraint : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal constant READ constant WRITE setConstant NOTIFY constantChanged)
public:
    using QObject::QObject;

    qreal constant() const { return m_constant; }
    void setConstant(qreal constant)
    {
        if (qFuzzyCompare(m_constant + 1.0, constant + 1.0))
            return;
        m_constant = constant;
        emit constantChanged(constant);
    }

signals:
    void constantChanged(qreal constant);

private:
    qreal m_constant = 0.0;
};
