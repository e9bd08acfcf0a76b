def classify(n):
    if (n < 0):
        return 'negative'
    elif (n == 0):
        return 'zero'
    elif (n < 10):
        return 'small'
    else:
        return 'large'
def main():
    for n in [(-5), 0, 3, 42]:
        print(classify(n))
    if True:
        print('then')
    else:
        pass
    i = 0
    while (i < 3):
        i += 1
        if (i == 2):
            continue
        print(('while ' + str(i)))
    j = 0
    while True:
        j += 1
        if ((j % 2) == 1):
            if not ((j < 5)):
                break
            continue
        print(('do ' + str(j)))
        if not ((j < 5)):
            break
    print(('after do ' + str(j)))
    while True:
        print('once')
        if not (False):
            break
    ages = {'ada': 36, 'alan': 41}
    for name in ages:
        print(name)
    while True:
        break

if __name__ == "__main__":
    main()