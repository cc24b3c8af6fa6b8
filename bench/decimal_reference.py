#!/usr/bin/env python3
"""The engine's decimal routines written with Python's C-accelerated decimal module at 38 digits, rounding half
to even, for engine_bench to compare against in the same run. The algorithms are the engine's: the sine series
to x^45/45! with each term from the previous one after reducing the angle, Newton's square root from the first
guess d (its exponent halved from 3 up) for at most 50 steps, and a left-to-right sum of 20 decimals.

Prints one line per case: NAME MICROSECONDS_PER_CALL (processor time)."""
import decimal
import time
import timeit
from decimal import Decimal

context = decimal.getcontext()
context.prec = 38
context.rounding = decimal.ROUND_HALF_EVEN
context.Emax = 165
context.Emin = -128

PI = +Decimal("3.1415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679")
TAU = 2 * PI
EPSILON = Decimal("1e-64")
SUM_VALUES = [Decimal(f"{i}.{i}") for i in range(1, 21)]


def mod(a, b):
    return a - b * (a / b).to_integral_value(rounding=decimal.ROUND_FLOOR)


def reduce_angle(x):
    r = mod(x, TAU)
    return r - TAU if r > PI else r


def sin(x):
    x = reduce_angle(x)
    x2 = x * x
    s = x
    term = x
    subtract = True
    for k in range(3, 46, 2):
        term = term * x2 / ((k - 1) * k)
        s = s - term if subtract else s + term
        subtract = not subtract
    return s


def sqrt(d):
    x = d
    sign, digits, exponent = d.as_tuple()
    if exponent >= 3:
        x = Decimal((0, digits, exponent // 2))
    for _ in range(50):
        x = (x + d / x) / 2
        if abs(x * x - d) < EPSILON:
            break
    return x


def sum20():
    s = Decimal(0)
    for v in SUM_VALUES:
        s += v
    return s


def measure(function):
    # Processor time, as the benchmark program reports for the engine: elapsed time on a shared machine
    # would mostly measure the other processes.
    timer = timeit.Timer(function, timer=time.process_time)
    count, _ = timer.autorange()
    best = min(timer.repeat(repeat=5, number=count))
    return best / count * 1e6


if __name__ == "__main__":
    one = Decimal(1)
    two = Decimal(2)
    print("sin", f"{measure(lambda: sin(one)):.3f}")
    print("sqrt", f"{measure(lambda: sqrt(two)):.3f}")
    print("sum20", f"{measure(sum20):.3f}")
