#include "Shared/Styles/DSShadowHost.h"

#include <QWidget>

#include <gtest/gtest.h>

// A caster follows its re-parenting whatever other objects it already holds: the new parent gets
// the host that paints the caster's shadow.
TEST(ShadowHostTest, ACasterWithOtherChildrenStillGivesItsNewParentAHost)
{
    QWidget first;
    QWidget second;
    auto* caster = new QWidget(&first);
    new QObject(caster);
    DSShadowHost::attach(caster);
    ASSERT_NE(first.findChild<DSShadowHost*>(QString(), Qt::FindDirectChildrenOnly), nullptr);

    caster->setParent(&second);

    EXPECT_NE(second.findChild<DSShadowHost*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
}
