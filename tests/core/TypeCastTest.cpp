// The remembered downcast gives dynamic_cast's answer for every pair of
// dynamic and asked-for type, the first time and every time after, from
// either of two bases and for objects of types it has not seen before.
#include "core/TypeCast.hpp"

#include <gtest/gtest.h>

namespace {

struct A {
    virtual ~A() = default;
    int a = 1;
};
struct B {
    virtual ~B() = default;
    int b = 2;
};
struct C : A, B {
    int c = 3;
};
struct D final : C {
    int d = 4;
};
struct E : B {
    int e = 5;
};

template <class T, class From>
void expectSame(From* p) {
    for (int round = 0; round < 3; ++round) EXPECT_EQ(TypeCast::to<T>(p), dynamic_cast<T*>(p)) << "round " << round;
}

}  // namespace

TEST(TypeCast, AnswersAsDynamicCastFromEveryBase) {
    C c;
    D d;
    E e;
    A plainA;
    for (A* p : {static_cast<A*>(&c), static_cast<A*>(&d), &plainA}) {
        expectSame<C>(p);
        expectSame<D>(p);
        expectSame<B>(p);  // a cross-cast
        expectSame<E>(p);
    }
    for (B* p : {static_cast<B*>(&c), static_cast<B*>(&d), static_cast<B*>(&e)}) {
        expectSame<C>(p);
        expectSame<D>(p);
        expectSame<E>(p);
        expectSame<A>(p);
    }
    expectSame<C>(static_cast<A*>(nullptr));
    // An upcast and a const source.
    const D& constD = d;
    EXPECT_EQ(TypeCast::to<const A>(&constD), static_cast<const A*>(&d));
    EXPECT_EQ(TypeCast::to<const C>(static_cast<const B*>(&constD)), static_cast<const C*>(&d));
    EXPECT_EQ(TypeCast::to<D>(static_cast<B*>(&d))->d, 4);
}

TEST(TypeCast, ManyDynamicTypesOverflowTheTableWithoutWrongAnswers) {
    // More dynamic types than a table keeps: the oldest are forgotten and
    // asked of dynamic_cast again.
    struct T0 : A {};
    struct T1 : A {};
    struct T2 : A {};
    struct T3 : A {};
    struct T4 : A {};
    struct T5 : A {};
    struct T6 : A {};
    struct T7 : A {};
    struct T8 : A {};
    struct T9 : A {};
    struct T10 : A {};
    struct T11 : A {};
    struct T12 : A {};
    struct T13 : A {};
    struct T14 : A {};
    struct T15 : A {};
    struct T16 : A {};
    struct T17 : A {};
    T0 t0; T1 t1; T2 t2; T3 t3; T4 t4; T5 t5; T6 t6; T7 t7; T8 t8; T9 t9;
    T10 t10; T11 t11; T12 t12; T13 t13; T14 t14; T15 t15; T16 t16; T17 t17;
    A* all[] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8, &t9, &t10, &t11, &t12, &t13, &t14, &t15, &t16, &t17};
    for (int round = 0; round < 2; ++round) {
        for (A* p : all) {
            EXPECT_EQ(TypeCast::to<T5>(p), dynamic_cast<T5*>(p));
            EXPECT_EQ(TypeCast::to<T17>(p), dynamic_cast<T17*>(p));
        }
    }
}
