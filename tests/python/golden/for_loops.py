def main():
    i = 0
    __tavro_next_0 = False
    while True:
        if __tavro_next_0:
            i += 1
        __tavro_next_0 = True
        if not (i < 6):
            break
        if (i == 1):
            continue
        elif (i == 2):
            try:
                if True:
                    continue
            except Exception as e:
                continue
            finally:
                print('finally')
        __tavro_switch_0 = i
        if __tavro_switch_0 == 3:
            continue
        else:
            print(('i ' + str(i)))
        k = 0
        while (k < 2):
            k += 1
            if (k == 1):
                continue
            print(('k ' + str(k)))
        for j in [1]:
            continue
    n = 0
    pass
    while True:
        n += 1
        if (n > 2):
            break
    print(n)
    m = 10
    m = 0
    while (m < 2):
        pass
        m += 1
    print(m)
    a = 0
    while (a < 2):
        b = 0
        while (b < 3):
            if (b == 1):
                b += 1
                continue
            print((str(a) + str(b)))
            b += 1
        a += 1

if __name__ == "__main__":
    main()