import math

def _tavro_plus(a, b):
    if isinstance(a, str) or isinstance(b, str):
        return str(a) + str(b)
    return a + b

def _tavro_floor_div(a, b):
    if type(a) is int and type(b) is int and b != 0:
        return a // b
    return math.floor(a / b)

def _tavro_ceil_div(a, b):
    if type(a) is int and type(b) is int and b != 0:
        return -(-a // b)
    return math.ceil(a / b)

def _tavro_round_div(a, b):
    if type(a) is int and type(b) is int and b != 0:
        quotient = a // b
        twice = abs(2 * (a - quotient * b))
        if twice > abs(b) or (twice == abs(b) and quotient % 2 == 1):
            return quotient + 1
        return quotient
    return round(a / b)

def _tavro_int_div(a, b):
    if type(a) is int and type(b) is int and b != 0:
        quotient = abs(a) // abs(b)
        return quotient if (a < 0) == (b < 0) else -quotient
    return int(a / b)

def main():
    big = 123456789012345678901
    n = 7
    print(_tavro_floor_div(big, 1000))
    print(_tavro_ceil_div(n, 2))
    print(_tavro_round_div((-n), 2))
    print(_tavro_int_div(n, (-2)))
    print(math.floor((7.5 / 2)))
    label = 'n='
    print(_tavro_plus(label, n))
    count = 1
    count = _tavro_plus(count, n)
    print(count)

if __name__ == "__main__":
    main()