class Animal:
    def __init__(self, n):
        self.name = None
        self.name = n
class Dog(Animal):
    def speak(self):
        return (self.name + ' barks')
def square(n):
    return (n * n)
x = 2
print(square(x))
b = Dog('rex')
print(b.speak())