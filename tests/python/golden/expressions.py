calls = 0
def tick():
    global calls
    calls += 1
    return calls
def maybe(flag):
    return ('set' if flag else None)
def main():
    print(((1 + (2 * 3)) - (4 - 5)))
    print((7 / 2))
    print(((-7) % 3))
    print((2 * (-3)))
    print(((not True) or (False and (not False))))
    print(((((((1 < 2) and (2 <= 2)) and (3 > 2)) and (3 >= 3)) and (1 != 2)) and (1 == 1)))
    print((__tavro_nc if (__tavro_nc := (maybe(False))) is not None else ('fallback')))
    print((__tavro_nc if (__tavro_nc := (maybe(True))) is not None else ('fallback')))
    print((__tavro_nc if (__tavro_nc := (tick())) is not None else (0)))
    print(calls)
    print((__tavro_nc if (__tavro_nc := ((__tavro_nc if (__tavro_nc := (None)) is not None else (None)))) is not None else ('deep')))
    n = 5
    print(('big' if (n > 3) else ('mid' if (n > 1) else 'small')))
    grid = [[1, 2], [3, 4]]
    print(grid[1][0])
    book = {'a': [1], 'b': [2, 3]}
    print(book['b'][1])
    print(len(book))

if __name__ == "__main__":
    main()