// PIII_ALGEBRA, the process-wide table of 4x4 matrix routines.
//
// Every product and inverse of whole matrices goes through this table so that faster routines
// could stand in for the plain ones; the system fills it with the plain routines during static
// initialisation and never changes it. Every routine accepts an output that is the same matrix
// as one of its inputs.
#pragma once

namespace GEOMETRY {
struct MATRIX;
}

struct PIII_ALGEBRA {
    // The levels kept on the acceleration-level stack, a wake-up singleton of priority -666.
    // The plain routines are the only level in use.
    enum ACCELERATION_LEVEL : int {
        ACCELERATION_PLAIN = 0,
    };

    using MATRIX = GEOMETRY::MATRIX;
    using PRODUCT = void (*)(const MATRIX& a, const MATRIX& b, MATRIX& o);
    using PRODUCT_IN_PLACE = void (*)(MATRIX& a, const MATRIX& b);

    // Slots in table order. A3 is the upper-left 3x3 part.
    PRODUCT Multiply;                        // o = a x b
    PRODUCT_IN_PLACE MultiplyInPlace;        // a = a x b
    PRODUCT_IN_PLACE PreMultiplyInPlace;     // a = b x a
    PRODUCT Multiply3x3;                     // o3 = a3 x b3; o's column 3 and row 3 from a
    PRODUCT_IN_PLACE Multiply3x3InPlace;     // a3 = a3 x b3; the rest of a unchanged
    PRODUCT_IN_PLACE PreMultiply3x3InPlace;  // a3 = b3 x a3; the rest of a unchanged
    PRODUCT MultiplyAffine;                  // o[r][c] = sum a[r][k] b[k][c] for c < 3; o[r][3] = a[r][3]
    void (*InvertInPlace)(MATRIX& a);        // a = inverse of a
    void (*Invert)(const MATRIX& a, MATRIX& o);  // o = inverse of a

    // The table in use. The inverse is the general one by cofactors with no test for a
    // singular matrix: such a matrix comes out with infinities or NaNs.
    static const PIII_ALGEBRA* const pTable;
};
