#include "interp/text_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interp/program.h"
#include "interp/rational.h"
#include "interp/stack.h"

namespace kesto::interp {
namespace {

Value number(std::int32_t n, std::int32_t d = 1) { return Value(Rational::make(Int(n), Int(d))); }

Ref<Procedure> procedure(std::vector<Value> body) {
    return Ref<Procedure>(new Procedure(std::move(body)));
}

std::string text(const Object& object) {
    std::string out = ">";  // the text goes after what out already holds
    appendText(out, object);
    return out;
}

// A procedure keeps its text once written; the kept text, nested or not,
// must read exactly as the walk writes it.
TEST(TextForm, KeptProcedureTextsReadAsWritten) {
    Ref<Procedure> inner = procedure({number(2), number(-3, 4)});
    Ref<Procedure> outer = procedure({number(1), inner, procedure({})});
    Ref<Stack> stack(new Stack);
    stack->push(number(5));
    stack->push(outer);

    const std::string innerText = "[ 2/1 -3/4]";
    const std::string outerText = "[ 1/1" + innerText + "[]]";
    EXPECT_EQ(text(*stack), ">{ 5/1" + outerText + "}");  // walked, nested in a stack
    EXPECT_EQ(outer->knownText(), outerText);
    EXPECT_EQ(inner->knownText(), innerText);
    for (int pass = 0; pass < 2; ++pass) {  // read back from what was kept
        EXPECT_EQ(text(*stack), ">{ 5/1" + outerText + "}");
        EXPECT_EQ(text(*outer), ">" + outerText);
        EXPECT_EQ(text(*inner), ">" + innerText);
    }

    // Walked first as the object itself rather than inside a stack.
    Ref<Procedure> fresh = procedure({number(7), procedure({number(8)})});
    EXPECT_EQ(text(*fresh), ">[ 7/1[ 8/1]]");
    EXPECT_EQ(fresh->knownText(), "[ 7/1[ 8/1]]");
}

// A procedure whose text is longer than 4 KiB is written out every time,
// while the short procedures inside it keep theirs.
TEST(TextForm, LongProcedureTextsAreNotKept) {
    std::vector<Value> body;
    std::string expected = "[";
    for (int i = 0; i < 400; ++i) {  // " 12345678/1" 400 times: 4,400 characters
        body.push_back(number(12345678));
        expected += " 12345678/1";
    }
    Ref<Procedure> inner = procedure({number(1, 3)});
    body.push_back(inner);
    expected += "[ 1/3]]";
    Ref<Procedure> longOne = procedure(std::move(body));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(text(*longOne), ">" + expected);
        EXPECT_EQ(longOne->knownText(), "");
        EXPECT_EQ(inner->knownText(), "[ 1/3]");
    }
}

// All procedures together keep at most 16 MiB of text, and a procedure
// gives its share back when it goes.
TEST(TextForm, KeptTextsStayWithinTheirBudget) {
    const std::string eightMiB(std::size_t{1} << 23, '[');
    Ref<Procedure> first = procedure({});
    Ref<Procedure> second = procedure({});
    Ref<Procedure> third = procedure({});
    first->keepText(eightMiB);
    second->keepText(eightMiB);
    third->keepText("[]");
    EXPECT_EQ(first->knownText().size(), eightMiB.size());
    EXPECT_EQ(second->knownText().size(), eightMiB.size());
    EXPECT_EQ(third->knownText(), "");
    EXPECT_EQ(text(*third), ">[]");  // written by the walk all the same

    first = Ref<Procedure>();
    third->keepText("[]");
    EXPECT_EQ(third->knownText(), "[]");
}

}  // namespace
}  // namespace kesto::interp
