def nothing():
    pass
def greet(name, times):
    text = ''
    i = 0
    while (i < times):
        text += name
        i += 1
    return text
def early(n):
    if (n > 1):
        return
    print('small')
def main():
    nothing()
    print(greet('ab', 3))
    early(0)
    early(5)

if __name__ == "__main__":
    main()