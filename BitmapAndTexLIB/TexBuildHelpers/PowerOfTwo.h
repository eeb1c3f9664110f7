// Power-of-two arithmetic for texture sizes (and the glyph atlas of the fonts).
#pragma once

// The smallest power of two not below n; 0 for 0.
int NextPowerOfTwo(int n);
// The power of two closest to n, a tie going to the larger one (3 gives 4, 6 gives 8); 0 for 0.
int NearestPowerOfTwo(int n);
// True for 1, 2, 4, 8, ...; false for 0 and for negative numbers.
bool power_of_2(int n);
