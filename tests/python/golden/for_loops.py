def main():
    i = 0
    while (i < 6):
        if (i == 1):
            i += 1
            continue
        elif (i == 2):
            try:
                if True:
                    i += 1
                    continue
            except Exception as e:
                i += 1
                continue
            finally:
                print('finally')
        __tavro_switch_0 = i
        if __tavro_switch_0 == 3:
            i += 1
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
        i += 1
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