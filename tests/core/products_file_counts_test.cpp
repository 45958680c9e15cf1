#include <gtest/gtest.h>

#include "core/product_catalogue.hpp"
#include "qstring_printer.hpp"

namespace {

using Outcome = core::ProductLookup::Outcome;

// The file is read as one run of items: its first item is the heading, then come records
// of seven items each, wherever the lines break. A first line of exactly seven items that
// reads as a record is the one shape that means the heading is missing; a first line of
// any other length, numbers in every place or not, is a heading and what follows it. The
// last record is whole at exactly seven items: one item more starts a record of one.
// Each file below holds numbers wherever a record could want them, so that only the count
// of items decides how it is read.
TEST(ProductsFileItemCounts, ALineIsARecordAtExactlySevenItemsAndARecordIsWholeAtSeven) {
    const struct {
        const char* name;
        const char* content;
        const char* key;
        Outcome outcome;
        const char* problem;  // after "File 'TQ73RN_products.ini': ", when Invalid
        int density;          // of the product found
        int pageSize;
        int address;
    } cases[] = {
        {"heading alone on its line", "h\nR,1,4,1,1,x,0\n", "R", Outcome::Found, nullptr, 1, 4, 0},
        {"six items on the first line, the record ending on the next", "0,1,4,1,1,2\n3,4\n", "1",
         Outcome::Found, nullptr, 4, 1, 4},
        {"seven items on the first line: a record, no heading", "0,1,4,1,1,2,3\nR,1,4,1,1,x,0\n",
         "R", Outcome::Invalid,
         "the heading line is missing: the first line is already the record of \"0\".", 0, 0, 0},
        {"eight items on the first line: the heading and a record", "0,1,4,1,1,2,3,4\n", "1",
         Outcome::Found, nullptr, 4, 1, 4},
        {"fourteen items on the first line: a heading and thirteen items",
         "0,1,4,1,1,2,3,4,5,4,1,1,2,3\n", "Z", Outcome::Invalid,
         "the last record (\"5\") has 6 of its 7 items.", 0, 0, 0},
        {"fifteen items on the first line: the heading and two records",
         "0,1,4,1,1,2,3,4,5,4,1,1,2,3,4\n", "5", Outcome::Found, nullptr, 4, 1, 4},
        {"a last record of six items", "h\nR,1,4,1,1,x\n", "R", Outcome::Invalid,
         "the last record (\"R\") has 6 of its 7 items.", 0, 0, 0},
        {"a last record of eight items", "h\nR,1,4,1,1,x,0,9\n", "Z", Outcome::Invalid,
         "the last record (\"9\") has 1 of its 7 items.", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::ProductLookup r = core::findProduct(c.content, QLatin1String(c.key));
        EXPECT_EQ(r.outcome, c.outcome) << r.problem.toStdString();
        if (c.outcome == Outcome::Invalid) {
            EXPECT_EQ(r.problem,
                      QStringLiteral("File 'TQ73RN_products.ini': ") + QLatin1String(c.problem));
            continue;
        }
        EXPECT_EQ(r.product.Reference, QLatin1String(c.key));
        EXPECT_EQ(r.product.Density, c.density);
        EXPECT_EQ(r.product.PageSize, c.pageSize);
        EXPECT_EQ(r.product.Address, c.address);
    }
}

}  // namespace
