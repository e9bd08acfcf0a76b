def describe(n):
    text = ''
    __tavro_switch_0 = n
    if __tavro_switch_0 == 1:
        text = 'one'
    elif __tavro_switch_0 == 2:
        __tavro_switch_1 = (n * 10)
        if __tavro_switch_1 == 20:
            text = 'two, nested'
    elif __tavro_switch_0 == 3:
        pass
    else:
        text = 'other'
    return text
def main():
    print(describe(1))
    print(describe(2))
    print(describe(3))
    print(describe(9))
    __tavro_switch_2 = 'x'
    if True:
        print('only default')
    __tavro_switch_3 = 0
    pass
    calls = 0
    __tavro_switch_4 = (calls + 1)
    if __tavro_switch_4 == 1:
        print('first')
    elif __tavro_switch_4 == 1:
        print('never')

if __name__ == "__main__":
    main()