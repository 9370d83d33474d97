#pragma once

#include "data/database.h"
#include "offline/productcopy.h"
#include "offline/productcopywriter.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"
#include "support/shoptest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Products, members and levels of the copy's tests. NULLs where the back office may leave
// them: a quick code NULL beside an empty one (they order apart), a price, a pack size and the
// retired flag NULL; prices with four decimals; a retired product; a level without a discount.
inline QString copyShopRows() {
    return QStringLiteral(
        "INSERT INTO 商品 (编码,条码,品名,单位,进价,批价,售价,淘汰否,大包装,换算数,柜组,备注,"
        "小包装,积分) VALUES\n"
        "('A001','KL','可乐','瓶/12',2.1,3,3.5,'否','箱','件箱','箱4件12瓶','6901001',48,1),\n"
        "('A002','','无码甲','包',1,1,0.1,'否','','','','6901002',1,0),\n"
        "('A003',NULL,'无码乙','包',1,1,12.3456,'否','','','','6901003',1,0),\n"
        "('A004','WJ','无价','个',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL),\n"
        "('A005','JT','旧糖','袋',5,6,9,'是','','','','6901005',1,0),\n"
        "('B001','wj2','无码丙','个',0,0,100,'否','','','','6909999',1,2.5),\n"
        "('B002','WJ3','无码丁','个',0,0,7,'否','','','','6909999',1,0);\n"
        "INSERT INTO 会员 (卡号,持卡人姓名,会员售价,购物目的,邮编) VALUES\n"
        "('80000001','金卡','金卡会员',500,120), ('80000002','银卡','银卡会员',20,0),\n"
        "('80000003','普通','普通会员',0,0);\n"
        "INSERT INTO 会员活动 (会员类型,折扣) VALUES ('金卡会员折扣',0.95), ('银卡会员折扣',0.98),"
        " ('普通会员折扣',NULL);\n");
}

// The business database of a test program folder (the server) with the copy shop's rows,
// and a place for the till's copy.
class CopyShopTest : public ShopTest {
protected:
    QString seedSql() const override { return copyShopRows(); }

    Database& server() { return *db; }

    QString copyFile() const { return m_folder.filePath(QStringLiteral("products.copy.db")); }

    // The till's copy file, opened (made when missing) as the refresher opens it.
    std::unique_ptr<Database> openCopy() {
        QString error;
        auto copy = Database::createSqlite(copyFile(), &error);
        EXPECT_TRUE(copy) << error.toStdString();
        return copy;
    }

    // Refreshes the copy file from the server now.
    void refreshCopy() {
        auto copy = openCopy();
        ASSERT_TRUE(copy);
        ASSERT_TRUE(ProductCopyWriter(server(), *copy).refresh());
    }

private:
    QTemporaryDir m_folder;
};
