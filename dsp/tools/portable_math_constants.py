# Prints the constants of dsp/portable_math.cpp as exact hexadecimal doubles: hi/lo splits of
# ln 2, 1/ln 10 and pi/2, the Taylor coefficients, and the bits of 2/pi for the reduction of
# large cosine arguments. Run: python3 dsp/tools/portable_math_constants.py (needs mpmath).
from mpmath import mp, mpf, log, pi, sqrt, factorial, floor, ldexp, frexp
mp.prec = 2000
def hexd(v):
    return float(v).hex()
def round_bits(v, bits):
    # round v to 'bits' significant bits
    m, e = frexp(v)
    return ldexp(mp.nint(ldexp(m, bits)), e - bits)
ln2 = log(2)
hi = round_bits(ln2, 32)
print("LN2_HI", hexd(hi), "LN2_LO", hexd(ln2 - hi))
print("INV_LN2", hexd(1/ln2))
il10 = 1/log(10)
h = mpf(float(il10)); print("INV_LN10_HI", hexd(h), "LO", hexd(il10 - h))
p = pi/2
p1 = round_bits(p, 33); p2 = round_bits(p - p1, 33); p3 = round_bits(p - p1 - p2, 33); p4 = p - p1 - p2 - p3
print("PIO2", hexd(p1), hexd(p2), hexd(p3), hexd(p4))
h = mpf(float(p)); print("PIO2_HI", hexd(h), "LO", hexd(p - h))
print("INV_PIO2", hexd(2/pi))
print("PIO4", hexd(pi/4), "SQRT2", hexd(sqrt(2)))
w = int(floor(ldexp(2/pi, 32*48)))
words = [(w >> (32*(47-i))) & 0xffffffff for i in range(48)]
print(", ".join("0x%08X" % x for x in words))
for n in range(2, 15): print("EXP", n, hexd(1/factorial(n)))
for n in range(1, 12): print("LOG", n, hexd(mpf(2)/(2*n+1)))
for n in range(2, 11): print("COS", n, hexd((-1)**n/factorial(2*n)))
for n in range(1, 11): print("SIN", n, hexd((-1)**n/factorial(2*n+1)))
