made = 0
def fresh():
    global made
    made += 1
    return [3, 1, 2]
def main():
    s = '  Hello World  '
    print(((((((s.strip().lower() + '|') + s.lstrip()) + '|') + s.rstrip()) + '|') + s.upper()))
    w = 'hello'
    print((w.startswith('he') and w.endswith('lo')))
    print(w.split('l'))
    print('-'.join(['a', 'b']))
    print(w.replace('l', 'L'))
    print(((((w.rjust(7) + '|') + w.ljust(7, '.')) + '|') + w.rjust(7, '*')))
    print(w.count('l'))
    print(('ab' * 3))
    print(((w[1:] + ' ') + w[1:3]))
    print((((w[:1].upper() + w[1:].lower()) + ' ') + 'the end'.title()))
    print((int('12') + 1))
    print(float('2.5'))
    print((('Yes'.strip().lower() in ('true', '1', 'yes', 'y', 'on') if isinstance('Yes', str) else bool('Yes')) and (not ('no'.strip().lower() in ('true', '1', 'yes', 'y', 'on') if isinstance('no', str) else bool('no')))))
    print((('123'.isnumeric() and w.isalpha()) and 'a1'.isalnum()))
    print(((w.find('l') if isinstance(w, str) else (w.index('l') if 'l' in w else -1)) + (w.find('z') if isinstance(w, str) else (w.index('z') if 'z' in w else -1))))
    print(('ell' in w))
    xs = [5, 3, 8]
    print(((xs.find(8) if isinstance(xs, str) else (xs.index(8) if 8 in xs else -1)) + (xs.find(42) if isinstance(xs, str) else (xs.index(42) if 42 in xs else -1))))
    print((3 in xs))
    print((xs.sort() or xs))
    print((xs.reverse() or xs))
    print(xs[1:])
    print(xs[0:1])
    xs.insert(0, 9)
    print(xs.pop(1))
    xs.extend([7])
    print((xs[0] + xs[-1]))
    ys = xs.copy()
    print(ys.pop())
    (xs.pop(9, None) if isinstance(xs, dict) else (xs.remove(9) if 9 in xs else None))
    (xs.pop(100, None) if isinstance(xs, dict) else (xs.remove(100) if 100 in xs else None))
    print(xs)
    print((len(xs) == 0))
    xs.clear()
    print((len(xs) == 0))
    print(((__tavro_arg_0.sort() or __tavro_arg_0) if ((__tavro_arg_0 := fresh()),) else None))
    print(((__tavro_arg_1.find(2) if isinstance(__tavro_arg_1, str) else (__tavro_arg_1.index(2) if 2 in __tavro_arg_1 else -1)) if ((__tavro_arg_1 := fresh()),) else None))
    print(made)
    d = {'a': 1, 'b': 2}
    print(('a' in d))
    print((d.get('z', 0) + d.get('a')))
    print(list(d.items()))
    print((list(d.keys())[1] + str(list(d.values())[0])))
    print(len(d))
    print((d | {'c': 3}))
    (d.__setitem__('e', 5) or None)
    (d.pop('a', None) if isinstance(d, dict) else (d.remove('a') if 'a' in d else None))
    print(d)

if __name__ == "__main__":
    main()